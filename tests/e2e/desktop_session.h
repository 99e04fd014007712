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
  // Starts Xvfb; check Ready() before going on.
  DesktopSession();
  ~DesktopSession();

  bool Ready() const { return display_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Starts `program` on the display; false when it cannot be started.
  // `environment` adds NAME=value entries; with `errorFile` set, the
  // program's stderr goes to that file.
  bool Launch(const std::string& program, const std::vector<std::string>& environment = {},
              const std::string& errorFile = {});
  // Runs a command on the display and waits for it; its exit status.
  int Run(const std::vector<std::string>& argv);
  ::Display* XDisplay() const { return display_.get(); }
  // Waits for a window with the title; 0 when none came in time.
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
  // Waits for the program to end; its exit status, or nullopt on timeout
  // (the program is then killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  std::string error_;
  std::optional<XvfbServer> server_;
  DisplayPtr display_;
  pid_t child_ = -1;
};

}  // namespace spinora::testing
