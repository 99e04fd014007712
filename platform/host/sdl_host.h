// The real desktop through SDL2: one desktop window per top-level window,
// drawn through SDL's window surface, without OpenGL.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace plat::host {

// Opens the desktop through SDL's video driver `driver` ("x11" or
// "wayland"), whatever SDL_VIDEODRIVER says. Null when it cannot, with
// `error` set to a one-line reason that includes SDL's own (no display server
// to connect to, one that refused the connection, a colour depth that cannot
// be shown, or a desktop host already open in this process).
std::unique_ptr<Host> CreateSdlHost(std::string& error, const char* driver = "x11");

}  // namespace plat::host
