// The real desktop on a Wayland compositor, without OpenGL: each window is an
// xdg-shell toplevel shown from shared-memory buffers.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace plat::host {

// Connects to the compositor WAYLAND_DISPLAY names. `appId` names the program
// to the desktop (its desktop file). Null with `error` set to a one-line
// reason when the compositor cannot show our windows.
std::unique_ptr<Host> CreateWaylandHost(std::string& error, std::string appId);

}  // namespace plat::host
