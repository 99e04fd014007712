/*
 * Works one program on an X server of its own. Launch spawns it with a rewritten environment and
 * keeps its pid and the read end of its stderr pipe, which Signal, WaitForExit, ErrorOutput and
 * the destructor then use. Input goes through xdotool runs, while window lookups and pixels go
 * through the session's own connection. Both need Ready to hold first; after StopServer neither
 * works, but the program can still be awaited and its stderr read.
 */
#include "desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace spinora::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The environment of this process with DISPLAY set to `display`, then
// changed by `changes` ("NAME=value" sets, a bare "NAME" removes).
std::vector<std::string> EnvironmentFor(const std::string& display, const std::vector<std::string>& changes = {}) {
  std::vector<std::string> names{"DISPLAY"};
  for (const std::string& c : changes) names.push_back(NameOf(c));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::find(names.begin(), names.end(), NameOf(*e)) == names.end()) env.emplace_back(*e);
  }
  // names[0] is the seed that drops the inherited DISPLAY, so the search starts after it. A change
  // that mentions DISPLAY, even the bare name that removes it, keeps the session's own from being
  // added: with "DISPLAY=:5" nothing is added here and the loop below appends :5.
  if (std::find(names.begin() + 1, names.end(), "DISPLAY") == names.end()) env.push_back("DISPLAY=" + display);
  for (const std::string& c : changes) {
    if (c.find('=') != std::string::npos) env.push_back(c);
  }
  return env;
}

// `stderrFd`, when not -1, becomes the program's stderr.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stderrFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Launch opens its pipe close-on-exec, but the copy made by dup2 is not, so only that copy
  // crosses into the program.
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

}  // namespace

DesktopSession::DesktopSession(int depth) {
  server_ = XvfbServer::Start(error_, 1280, 800, depth);
  if (server_) display_ = OpenDisplay(server_->Display());
  if (server_ && !display_) error_ = "cannot connect to " + server_->Display();
}

DesktopSession::~DesktopSession() {
  // The program is killed and reaped before the display goes away, since members are destroyed
  // after this body: display_ first, then server_, in reverse order of declaration.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (childErrors_ >= 0) close(childErrors_);
}

bool DesktopSession::Launch(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& environment) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  child_ = Spawn(argv, EnvironmentFor(server_->Display(), environment), fds[1]);
  // While this copy of the write end stayed open, read in ErrorOutput would never report the end
  // of the program's output.
  close(fds[1]);
  childErrors_ = fds[0];
  return child_ > 0;
}

std::string DesktopSession::ErrorOutput() {
  std::string output;
  // A helper the program started may keep the pipe open: read for a while at most.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (childErrors_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{childErrors_, POLLIN, 0};
    // poll gets only the time that is left, so a slow trickle of output cannot stretch the two
    // seconds.
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[512];
    const ssize_t got = read(childErrors_, buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  return output;
}

void DesktopSession::Signal(int signal) {
  if (child_ > 0) kill(child_, signal);
}

void DesktopSession::DestroyWindow(::Window window) { testing::DestroyWindow(display_.get(), window); }

void DesktopSession::StopServer() {
  // The session's own connection goes first: Xlib would end this process
  // when it finds the connection dead.
  display_.reset();
  server_.reset();
}

int DesktopSession::Run(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, EnvironmentFor(server_->Display()));
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

::Window DesktopSession::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const ::Window w = FindWindowByTitle(display_.get(), title);
    if (w && IsShown(display_.get(), w)) return w;
    std::this_thread::sleep_for(kPoll);
  }
  return 0;
}

int DesktopSession::Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

void DesktopSession::Click(::Window window, int x, int y) {
  const std::string id = std::to_string(window);
  Xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
  Xdotool({"click", "1"});
}

void DesktopSession::Key(::Window window, const std::string& key) {
  Xdotool({"key", "--window", std::to_string(window), key});
}

std::optional<std::vector<std::uint32_t>> DesktopSession::Grab(::Window window, int x, int y, int width,
                                                               int height) {
  auto last = testing::Grab(display_.get(), window, x, y, width, height);
  // Two equal samples 20 ms apart count as settled. A picture that keeps changing yields its last
  // sample after 50 rounds, about a second plus the time of the grabs. A grab that fails gives
  // nullopt at once, since an empty `last` ends the loop.
  for (int i = 0; i < 50 && last; ++i) {
    std::this_thread::sleep_for(kPoll);
    auto next = testing::Grab(display_.get(), window, x, y, width, height);
    if (next == last) return next;
    last = std::move(next);
  }
  return last;
}

bool DesktopSession::WaitForChange(::Window window, int x, int y, int width, int height,
                                   const std::vector<std::uint32_t>& before, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const auto now = testing::Grab(display_.get(), window, x, y, width, height);
    // A failed grab does not count as a change; polling goes on until the deadline.
    if (now && *now != before) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

std::optional<int> DesktopSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // A reaped pid may be reused, so it is forgotten here, lest Signal or the destructor hit
      // another process.
      child_ = -1;
      // Death by a signal is reported as shells do it: SIGTERM, number 15, gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

}  // namespace spinora::testing
