// The installed families that res/fonts.conf maps the program's face names
// to, as the window layout was made with them: where one is missing, the
// program says which package provides it and keeps the layout it was made for.
#pragma once

#include <optional>
#include <string_view>

#include "win/types.h"

namespace plat::text {

// The Debian package that provides `family`; empty when it is not one of the
// mapped families.
std::string_view PackageProviding(std::string_view family);

// The dialog base units that `family` gives at an em height of `emHeight`
// pixels and `weight`, where the program's dialogs were laid out with it.
std::optional<SIZE> DesignedBaseUnits(std::string_view family, int emHeight, int weight);

}  // namespace plat::text
