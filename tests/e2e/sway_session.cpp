/*
 * Runs sway and one client program as child processes and reads sway's window tree for end-to-end
 * tests. The constructor makes a temporary directory that holds sway's config and sockets and the
 * children's output, and returns once sway answers a request. Launch and Swaymsg depend on the
 * socket names found there, so they come after a successful start. Failures are kept as text in
 * error_ rather than thrown, so the destructor still runs and cleans up. FindSwayWindow works on
 * text alone and needs no session.
 */
#include "sway_session.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"

namespace spinora::testing {
namespace {

using namespace std::chrono_literals;
constexpr uid_t kNobody = 65534;

// A file that cannot be opened reads as an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value after `"key":` up to the next comma or closing brace, searched
// backwards from `before`.
std::string ValueBefore(const std::string& text, std::size_t before, const std::string& key) {
  const std::size_t at = text.rfind("\"" + key + "\":", before);
  if (at == std::string::npos) return {};
  // The 3 covers the key's two quotes and the colon. A string value keeps its own quotes, as in
  // "normal" with them included.
  const std::size_t start = at + key.size() + 3;
  return text.substr(start, text.find_first_of(",}", start) - start);
}

}  // namespace

SwaySession::SwaySession() {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/spinora-sway-XXXXXX";
  if (!mkdtemp(dir)) {
    error_ = "cannot make a runtime directory";
    return;
  }
  runtimeDir_ = dir;
  // The output's size is fixed; the window floats in its middle.
  std::ofstream(runtimeDir_ + "/config") << "output HEADLESS-1 resolution 1024x768\n";
  std::vector<std::string> argv{"sway", "-c", runtimeDir_ + "/config"};
  const bool root = geteuid() == 0;
  if (root) {
    // mkdtemp leaves the directory open to its owner alone, so nobody must own it to create
    // sockets there. The config stays root's and only has to be readable.
    if (chown(dir, kNobody, kNobody) != 0 || chmod((runtimeDir_ + "/config").c_str(), 0644) != 0) {
      error_ = "cannot hand the runtime directory to nobody";
      return;
    }
    // setpriv changes the ids and then executes sway in the same process, so the pid kept in sway_
    // is sway's own.
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  sway_ = StartChild(argv,
                     SessionEnvironment({"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + runtimeDir_,
                                         "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"}),
                     "/dev/null");
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_)) {
      const std::string name = entry.path().filename();
      if (name.rfind("sway-ipc.", 0) == 0) ipcSocket_ = entry.path();
      if (name.rfind("wayland-", 0) == 0 && !name.ends_with(".lock")) display_ = name;
    }
    // A socket file can exist before sway serves it, so only an answered request counts as
    // started. Swaymsg needs ipcSocket_, hence the order of the tests.
    if (!display_.empty() && !ipcSocket_.empty() && Swaymsg({"-t", "get_version"})) return;
    // If sway has already ended, there is no point in waiting out the 15 seconds.
    if (ReapChild(sway_, 0ms)) break;
    std::this_thread::sleep_for(50ms);
  }
  error_ = "sway did not start";
  StopChild(sway_);
  sway_ = -1;
}

SwaySession::~SwaySession() {
  StopChild(program_);
  StopChild(sway_);
  if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
}

bool SwaySession::Launch(const std::string& program) {
  program_ = StartChild({program}, SessionEnvironment({"WAYLAND_DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + runtimeDir_}),
                        runtimeDir_ + "/program.log");
  return program_ > 0;
}

std::string SwaySession::ProgramErrors() const { return Contents(runtimeDir_ + "/program.log"); }

std::optional<std::string> SwaySession::Swaymsg(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"swaymsg", "-s", ipcSocket_};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = runtimeDir_ + "/swaymsg.out";
  const pid_t pid = StartChild(argv, SessionEnvironment({}), out);
  // Waiting here also keeps calls from overlapping on the one output file.
  const auto status = ReapChild(pid, 10s);
  if (!status) StopChild(pid);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
  return Contents(out);
}

std::optional<int> SwaySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto status = ReapChild(program_, timeout);
  if (!status) {
    StopChild(program_);
    program_ = -1;
    return std::nullopt;
  }
  // The pid has been reaped and may be reused, so the destructor must not see it. Death by a
  // signal also gives nullopt.
  program_ = -1;
  return WIFEXITED(*status) ? std::optional<int>(WEXITSTATUS(*status)) : std::nullopt;
}

SwayWindow FindSwayWindow(const std::string& tree, const std::string& appId) {
  std::string text = tree;
  // This strips spaces inside strings too, so an appId containing one would not match.
  std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
  const std::size_t at = text.find("\"app_id\":\"" + appId + "\"");
  if (at == std::string::npos) return {};
  // A view's own fields come before its app id, after those of the nodes before it.
  SwayWindow window;
  window.border = ValueBefore(text, at, "border");
  const std::size_t content = text.rfind("\"window_rect\":", at);
  if (content != std::string::npos) {
    // The search runs back from the rectangle's closing brace:
    // {"x":2,"y":0,"width":620,"height":190} gives "620,190".
    window.content = ValueBefore(text, text.find('}', content), "width") + "," +
                     ValueBefore(text, text.find('}', content), "height");
  }
  return window;
}

}  // namespace spinora::testing
