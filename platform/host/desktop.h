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
  std::optional<std::string> backend;         // SPINORA_BACKEND
};

// The display servers to try, in order; when there is none, `error` says why.
struct DisplayChoice {
  std::vector<DisplayServer> servers;
  std::string error;
};

// The servers the session has are tried, Wayland first, as the desktop's
// toolkits do: where both are set, X11 is most often the compositor's
// XWayland, which enlarges windows with blur at fractional scales.
// SPINORA_BACKEND may name wayland or x11 (or both, comma-separated, in
// order of preference, without regard to case); then only those are tried
// that the session has, and the others when it has none of them. Any other
// name is refused.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

}  // namespace plat::host
