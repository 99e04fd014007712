#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace spinora::testing {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// Waits for the process to end, up to `timeout`; true when it has.
bool Reap(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    if (done == pid || done < 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  if (!Reap(pid, kStopTimeout)) {
    ::kill(pid, SIGKILL);
    Reap(pid, kStopTimeout);
  }
}

}  // namespace

std::optional<XvfbServer> XvfbServer::Start(std::string& error, int width, int height, int depth,
                                            const std::vector<std::string>& options) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = "cannot create a pipe for Xvfb";
    return std::nullopt;
  }
  const std::string displayFd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // Made before the fork: the child must not allocate.
  std::vector<const char*> argv{"Xvfb",      "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
                                "-nolisten", "tcp",        "-noreset"};
  for (const std::string& option : options) argv.push_back(option.c_str());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server must not outlive a test that crashes or is killed on timeout.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::fcntl(fds[1], F_SETFD, 0);
    // -displayfd makes Xvfb pick a free display number and write it once it
    // accepts clients; -noreset keeps it from resetting when a client leaves.
    ::execvp(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    error = "cannot fork for Xvfb";
    return std::nullopt;
  }

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  bool complete = false;
  while (!complete) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;  // Xvfb ended without reporting a display
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') complete = true;
      else number += buffer[i];
    }
  }
  ::close(fds[0]);
  if (!complete || number.empty()) {
    Stop(pid);
    error = "Xvfb did not report a display (is it installed?)";
    return std::nullopt;
  }
  return XvfbServer(pid, ":" + number);
}

XvfbServer::XvfbServer(XvfbServer&& other) noexcept : pid_(other.pid_), display_(std::move(other.display_)) {
  other.pid_ = -1;
}

XvfbServer& XvfbServer::operator=(XvfbServer&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0) Stop(pid_);
    pid_ = std::exchange(other.pid_, -1);
    display_ = std::move(other.display_);
  }
  return *this;
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) Stop(pid_);
}

}  // namespace spinora::testing
