#include "desktop_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace spinora::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);

// The environment of this process with DISPLAY replaced.
std::vector<std::string> EnvironmentFor(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  return env;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& errorFile = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

}  // namespace

DesktopSession::DesktopSession() {
  server_ = XvfbServer::Start(error_);
  if (server_) display_ = OpenDisplay(server_->Display());
  if (server_ && !display_) error_ = "cannot connect to " + server_->Display();
}

DesktopSession::~DesktopSession() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

bool DesktopSession::Launch(const std::string& program, const std::vector<std::string>& environment,
                            const std::string& errorFile) {
  std::vector<std::string> env = EnvironmentFor(server_->Display());
  for (const std::string& entry : environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(entry);
  }
  child_ = Spawn({program}, env, errorFile);
  return child_ > 0;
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
    if (const ::Window w = FindWindowByTitle(display_.get(), title)) return w;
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
      child_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

}  // namespace spinora::testing
