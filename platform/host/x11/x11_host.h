// The real desktop on an X server, through xcb: each top-level window is an
// X window shown from shared-memory frames, with no toolkit in between.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace plat::host {

// Connects to the display DISPLAY names. `appId` names the program to the
// desktop (WM_CLASS, matched against its desktop file). Null with `error`
// set to a one-line reason when the display cannot show our windows.
std::unique_ptr<Host> CreateX11Host(std::string& error, std::string appId);

}  // namespace plat::host
