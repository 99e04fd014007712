// A headless sway with the pixman renderer and no input devices, in a
// private runtime directory, and one program of ours on it as a Wayland
// client. sway refuses to run as root: a root test runs it as nobody, whose
// runtime directory the test makes and hands over.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace spinora::testing {

class SwaySession {
 public:
  // Starts sway and waits for its sockets; check Ready() before going on.
  SwaySession();
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  bool Ready() const { return sway_ > 0; }
  const std::string& Error() const { return error_; }

  // Starts `program` with only WAYLAND_DISPLAY naming a display; false when
  // it cannot be started.
  bool Launch(const std::string& program);
  // What the program wrote on stderr.
  std::string ProgramErrors() const;
  // Runs swaymsg with the arguments; what it printed, nullopt when it failed.
  std::optional<std::string> Swaymsg(const std::vector<std::string>& args);
  // Waits for the program to end; its exit status, or nullopt on timeout
  // (the program is then killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  std::string error_;
  std::string runtimeDir_;
  std::string ipcSocket_;
  std::string display_;  // the Wayland socket's name
  pid_t sway_ = -1;
  pid_t program_ = -1;
};

// The fields of the window with `appId` in swaymsg's tree, whitespace
// removed: its "border" value and the size of its "window_rect" (what the
// client's surface shows, inside sway's own border) as "width,height".
// Empty strings when the window is not in the tree.
struct SwayWindow {
  std::string border;
  std::string content;
};
SwayWindow FindSwayWindow(const std::string& tree, const std::string& appId);

}  // namespace spinora::testing
