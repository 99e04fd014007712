// Running a program of ours on a private Xvfb display and working it from
// outside with xdotool, as a person would with the mouse and keyboard.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "x11_probe.h"
#include "xvfb_server.h"

namespace spinora::testing {

class DesktopSession {
 public:
  // Starts Xvfb with a screen of `depth` bits; check Ready() before going on.
  explicit DesktopSession(int depth = 24);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool Ready() const { return display_ != nullptr; }
  const std::string& Error() const { return error_; }
  // The display name, such as ":3".
  const std::string& DisplayName() const { return server_->Display(); }

  // The session's own connection to the display, for the x11_probe calls.
  ::Display* XDisplay() const { return display_.get(); }

  // Starts `program` with `args` on the display, with `environment` changed:
  // "NAME=value" sets a variable, a bare "NAME" removes it. False when it
  // cannot be started. What it writes on stderr is kept for ErrorOutput().
  bool Launch(const std::string& program, const std::vector<std::string>& args = {},
              const std::vector<std::string>& environment = {});
  // What the program wrote on stderr, read until it closed it (bounded in time).
  std::string ErrorOutput();
  // Runs a command on the display and waits for it; its exit status.
  int Run(const std::vector<std::string>& argv);
  // Waits for a window with the title to be shown; 0 when none came in time.
  // The program names its window before it sets the rest and maps it.
  ::Window WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
  // Runs xdotool with the arguments on the display; its exit status.
  int Xdotool(const std::vector<std::string>& args);
  void Click(::Window window, int x, int y);
  void Key(::Window window, const std::string& key);
  // The window's pixels (0x00RRGGBB) in a rectangle, once they stop changing.
  std::optional<std::vector<std::uint32_t>> Grab(::Window window, int x, int y, int width, int height);
  // Polls until the rectangle shows something else than `before`.
  bool WaitForChange(::Window window, int x, int y, int width, int height, const std::vector<std::uint32_t>& before,
                     std::chrono::milliseconds timeout);
  // The program's process id; -1 before Launch.
  pid_t Pid() const { return child_; }
  // Sends the program a signal.
  void Signal(int signal);
  // Destroys the window from another client of the display.
  void DestroyWindow(::Window window);
  // Ends the X server under the program.
  void StopServer();
  // Waits for the program to end; its exit status, or nullopt on timeout
  // (the program is then killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  std::string error_;
  std::optional<XvfbServer> server_;
  DisplayPtr display_;
  pid_t child_ = -1;
  int childErrors_ = -1;  // read end of the program's stderr
};

}  // namespace spinora::testing
