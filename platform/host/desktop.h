// The program's desktop: the host that serves the display the session has.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace plat::host {

// Opens the desktop the environment names. Null with `error` set to a
// one-line reason when there is none that can show a window.
std::unique_ptr<Host> OpenDesktop(std::string& error);

enum class DisplayServer { X11, Wayland };

// What the environment says about the session's displays.
struct DisplayEnvironment {
  std::optional<std::string> display;         // DISPLAY
  std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
  std::optional<std::string> videoDriver;     // SDL_VIDEODRIVER
};

// The display servers to try, in order; when there is none, `error` says why.
struct DisplayChoice {
  std::vector<DisplayServer> servers;
  std::string error;
};

// Only a display that shows windows on a desktop is ever chosen. The servers
// the session has are tried, X11 first; SDL_VIDEODRIVER may name x11 or
// wayland (or both, in order of preference), which then is the only one
// tried when the session has it, and is passed over when it has not. Any
// other driver shows nothing and is refused.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

}  // namespace plat::host
