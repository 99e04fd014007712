// The X resource database the desktop loaded into the server (xrdb).
#pragma once

#include <optional>
#include <string>

namespace plat::host {

// The Xft.dpi resource on the root window of the default display; nothing
// when there is no display or the desktop set none. Opens and closes a
// connection of its own.
std::optional<std::string> ReadXftDpi();

}  // namespace plat::host
