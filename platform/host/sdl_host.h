// The real desktop through SDL2: one desktop window per top-level window,
// drawn through SDL's window surface, without OpenGL.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace plat::host {

// Opens the desktop. Null when it cannot, with `error` set to a one-line
// reason that includes SDL's own (no display to connect to, or a desktop
// host already open in this process).
std::unique_ptr<Host> CreateSdlHost(std::string& error);

}  // namespace plat::host
