// A Weston compositor nested in a private Xvfb, and one program of ours on
// it as a Wayland client with no X display of its own. Weston's window is
// the X screen's top-left corner, so the program's pixels are read from the
// X screen and worked with xdotool through Weston's window.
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

class WestonSession {
 public:
  // Starts Xvfb and Weston with `shell` on it, its output at a whole-number
  // `outputScale`; check Ready() before going on. Weston's window on the X
  // screen is `width` x `height` pixels at every scale (multiples of it).
  explicit WestonSession(const std::string& shell = "desktop-shell.so", int outputScale = 1, int width = 1024,
                         int height = 720);
  // Two outputs, each `width` x `height` pixels on the X screen, side by
  // side: the first (left) at scale 1, the second (right) at scale 2. They
  // make one desktop, the second right of the first.
  struct TwoOutputs {
    int width = 640, height = 480;
  };
  WestonSession(TwoOutputs outputs, const std::string& shell = "desktop-shell.so");
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  bool Ready() const { return weston_ > 0; }
  // The size of Weston's window on the X screen.
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Error() const { return error_; }
  // The X display Weston runs in, as DISPLAY names it, and a connection to it.
  std::string XDisplay() const { return server_->Display(); }
  ::Display* XConnection() const { return display_.get(); }
  // The Wayland display, as WAYLAND_DISPLAY names it.
  const std::string& WaylandDisplay() const { return socket_; }

  // Starts `program` with only WAYLAND_DISPLAY naming a display and with the
  // "NAME=value" entries of `environment` added or put in place of the
  // session's (a bare "NAME" unsets it), its stderr kept for
  // ProgramErrors(); false when it cannot be started.
  bool Launch(const std::string& program, const std::vector<std::string>& environment = {});
  // The X screen's pixels (0x00RRGGBB) in a rectangle.
  std::optional<std::vector<std::uint32_t>> Grab(int x, int y, int width, int height) const;
  // Runs xdotool with the arguments on the X display.
  void Xdotool(const std::vector<std::string>& args);
  // Puts the pointer at a point of the X screen; Weston draws it there.
  void MovePointer(int x, int y);
  void Click(int x, int y);
  // Drags with the left button from one point of the X screen to another,
  // holding the Super key when `super`: Weston's desktop shell then moves
  // the window under the pointer, frame or none.
  void Drag(int fromX, int fromY, int toX, int toY, bool super);
  void Key(const std::string& key);
  // Ends the compositor at once, as a crash does.
  void KillCompositor();
  // Waits for the program to end; its exit status, or nullopt on timeout
  // (the program is then killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // Ends the program at once, if it still runs.
  void KillProgram();
  // What the program wrote on stderr.
  std::string ProgramErrors() const;
  pid_t ProgramPid() const { return program_; }
  // The peak resident size of the program that ended last, in kilobytes.
  long ProgramPeakKilobytes() const { return programPeak_; }

 private:
  // Starts Weston with `arguments` after the common ones, and waits for its socket.
  void StartWeston(const std::vector<std::string>& arguments);

  std::string error_;
  int width_, height_;
  std::optional<XvfbServer> server_;
  DisplayPtr display_;
  std::string runtimeDir_;
  std::string socket_;
  pid_t weston_ = -1;
  pid_t program_ = -1;
  long programPeak_ = 0;
};

struct ScreenPoint {
  int x, y;
};
// The top-left corner of the table window's client area in a screen image
// of `width` x `height` pixels (0x00RRGGBB), the window drawn at a whole-number
// `scale`: the one place where every number button shows its face at both
// ends. nullopt when it is not shown.
std::optional<ScreenPoint> FindTable(const std::vector<std::uint32_t>& screen, int width, int height, int scale = 1);

}  // namespace spinora::testing
