// The program's desktop: the host that serves the display the session has.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace plat::host {

// Opens the desktop the environment names. Null with `error` set to a
// one-line reason when there is none that can show a window.
std::unique_ptr<Host> OpenDesktop(std::string& error);

}  // namespace plat::host
