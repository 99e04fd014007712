#include "weston_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace spinora::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(5);
// Weston's window lies in the top-left corner of the X screen, with room
// beyond it for the pointer to leave it.
constexpr int kMargin = 64;

// This process's environment without the variables that name a display or
// its runtime directory or set a scale, which are the session's to choose,
// and with `extra` added: "NAME=value" sets NAME, over an earlier value; a
// bare "NAME" unsets it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  static const std::set<std::string> kSessions{"DISPLAY",       "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                                               "SPINORA_SCALE", "GDK_SCALE",       "GDK_DPI_SCALE",  "SPINORA_BACKEND"};
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!kSessions.contains(name(entry))) env.push_back(entry);
  }
  for (const std::string& entry : extra) {
    std::erase_if(env, [&](const std::string& e) { return name(e) == name(entry); });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

// Starts `argv` with `env`, its stdout and stderr in `log`. The child does
// not outlive the test, even one that crashes or is killed on timeout.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits up to `timeout` for the process to end; its wait status.
std::optional<int> Reap(pid_t pid, std::chrono::milliseconds timeout, long* peakKilobytes = nullptr) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
      return status;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!Reap(pid, kStopTimeout)) {
    kill(pid, SIGKILL);
    Reap(pid, kStopTimeout);
  }
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

WestonSession::WestonSession(const std::string& shell, int outputScale, int width, int height)
    : width_(width), height_(height) {
  server_ = XvfbServer::Start(error_, width + kMargin, height + kMargin);
  if (!server_) return;
  StartWeston({"--shell=" + shell, "--no-config", "--width=" + std::to_string(width / outputScale),
               "--height=" + std::to_string(height / outputScale), "--scale=" + std::to_string(outputScale)});
}

WestonSession::WestonSession(TwoOutputs outputs, const std::string& shell)
    : width_(2 * outputs.width), height_(outputs.height) {
  server_ = XvfbServer::Start(error_, width_ + kMargin, height_ + kMargin);
  if (!server_) return;
  std::string dir = (std::filesystem::temp_directory_path() / "spinora-weston-config-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    error_ = "cannot make a directory for weston.ini";
    return;
  }
  const std::string config = dir + "/weston.ini";
  {
    // Modes are in each output's own units: the X window is the mode times the scale.
    std::ofstream ini(config);
    ini << "[core]\nidle-time=0\n"
        << "[output]\nname=screen0\nscale=1\nmode=" << outputs.width << "x" << outputs.height << "\n"
        << "[output]\nname=screen1\nscale=2\nmode=" << outputs.width / 2 << "x" << outputs.height / 2 << "\n";
  }
  StartWeston({"--shell=" + shell, "--config=" + config, "--output-count=2"});
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (!Ready()) return;
  // Weston opens both windows at the X screen's corner: the second goes right of the first.
  const std::string log = Contents(runtimeDir_ + "/weston.log");
  std::vector<std::string> windows;
  for (std::size_t at = log.find("window id "); at != std::string::npos; at = log.find("window id ", at + 1)) {
    windows.push_back(log.substr(at + 10, log.find('\n', at) - at - 10));
  }
  if (windows.size() != 2) {
    error_ = "weston did not say where its two outputs are:\n" + log;
    Stop(weston_);
    weston_ = -1;
    return;
  }
  Xdotool({"windowmove", "--sync", windows[1], std::to_string(outputs.width), "0"});
}

void WestonSession::StartWeston(const std::vector<std::string>& arguments) {
  display_ = OpenDisplay(server_->Display());
  if (!display_) {
    error_ = "cannot connect to " + server_->Display();
    return;
  }
  // mkdtemp makes it mode 0700, as a runtime directory must be.
  std::string dir = (std::filesystem::temp_directory_path() / "spinora-wayland-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    error_ = "cannot make a runtime directory";
    return;
  }
  runtimeDir_ = dir;
  socket_ = "spinora-test-" + std::to_string(getpid());
  std::vector<std::string> argv{"weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                                "--socket=" + socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t weston = Start(argv, Environment({"DISPLAY=" + server_->Display(), "XDG_RUNTIME_DIR=" + runtimeDir_}),
                             runtimeDir_ + "/weston.log");
  if (weston <= 0) {
    error_ = "cannot start weston";
    return;
  }
  const auto deadline = Clock::now() + kStartTimeout;
  while (!std::filesystem::exists(runtimeDir_ + "/" + socket_)) {
    if (Clock::now() >= deadline || Reap(weston, std::chrono::milliseconds(0))) {
      Stop(weston);
      error_ = "weston did not start:\n" + Contents(runtimeDir_ + "/weston.log");
      return;
    }
    std::this_thread::sleep_for(kPoll);
  }
  weston_ = weston;
}

WestonSession::~WestonSession() {
  KillProgram();
  Stop(weston_);
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
  }
}

bool WestonSession::Launch(const std::string& program, const std::vector<std::string>& environment) {
  std::vector<std::string> extra{"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtimeDir_};
  extra.insert(extra.end(), environment.begin(), environment.end());
  program_ = Start({program}, Environment(extra), runtimeDir_ + "/program.log");
  return program_ > 0;
}

std::optional<std::vector<std::uint32_t>> WestonSession::Grab(int x, int y, int width, int height) const {
  return testing::Grab(display_.get(), DefaultRootWindow(display_.get()), x, y, width, height);
}

void WestonSession::Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Start(argv, Environment({"DISPLAY=" + server_->Display()}), "/dev/null");
  if (pid > 0 && !Reap(pid, kStopTimeout)) Stop(pid);
}

// Weston takes the pointer's position from X when the pointer enters its
// window. Under load it can miss where the pointer starts: its own pointer
// then stays in its top-left corner (on the panel's launcher) while X's moves
// over the table. Leaving its window for the X screen beyond it and entering
// again before each click puts the two in the same place.
void WestonSession::MovePointer(int x, int y) {
  Xdotool({"mousemove", std::to_string(width_ + kMargin / 2), std::to_string(height_ + kMargin / 2), "mousemove",
           std::to_string(x), std::to_string(y)});
}

void WestonSession::Click(int x, int y) {
  MovePointer(x, y);
  Xdotool({"click", "1"});
}

void WestonSession::Key(const std::string& key) { Xdotool({"key", key}); }

void WestonSession::Drag(int fromX, int fromY, int toX, int toY, bool super) {
  MovePointer(fromX, fromY);
  if (super) Xdotool({"keydown", "super"});
  Xdotool({"mousedown", "1"});
  // In steps, as a hand moves: a compositor follows motion, not jumps.
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    Xdotool({"mousemove", std::to_string(fromX + (toX - fromX) * i / kSteps),
             std::to_string(fromY + (toY - fromY) * i / kSteps)});
  }
  Xdotool({"mouseup", "1"});
  if (super) Xdotool({"keyup", "super"});
}

void WestonSession::KillCompositor() {
  if (weston_ <= 0) return;
  kill(weston_, SIGKILL);
  Reap(weston_, kStopTimeout);
  weston_ = -1;
}

std::optional<int> WestonSession::WaitForExit(std::chrono::milliseconds timeout) {
  const std::optional<int> status = Reap(program_, timeout, &programPeak_);
  if (!status) return std::nullopt;
  program_ = -1;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

void WestonSession::KillProgram() {
  if (program_ <= 0) return;
  kill(program_, SIGKILL);
  Reap(program_, kStopTimeout);
  program_ = -1;
}

std::string WestonSession::ProgramErrors() const { return Contents(runtimeDir_ + "/program.log"); }

std::optional<ScreenPoint> FindTable(const std::vector<std::uint32_t>& screen, int width, int height, int scale) {
  constexpr std::uint32_t kFace = 0x4D4D4D;
  constexpr int kButtonW = 36, kButtonH = 24;
  // The top-left corners of the buttons 0 to 36 in the client area.
  static constexpr int kColumns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  const auto corner = [](int n) {
    if (n == 0) return ScreenPoint{129, 54};
    return ScreenPoint{kColumns[(n - 1) / 3], n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28};
  };
  const auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height ? screen[static_cast<std::size_t>(y) * width + x]
                                                       : 0xFFFFFFFFu;
  };
  const ScreenPoint first = corner(1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (at(x, y) != kFace) continue;
      const ScreenPoint origin{x - (first.x + 1) * scale, y - (first.y + 1) * scale};
      bool all = true;
      for (int n = 0; n <= 36 && all; ++n) {
        const ScreenPoint c = corner(n);
        all = at(origin.x + (c.x + 1) * scale, origin.y + (c.y + 1) * scale) == kFace &&
              at(origin.x + (c.x + kButtonW - 2) * scale, origin.y + (c.y + kButtonH - 2) * scale) == kFace;
      }
      if (all) return origin;
    }
  }
  return std::nullopt;
}

}  // namespace spinora::testing
