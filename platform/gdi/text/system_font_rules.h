// The part of the system's fontconfig configuration that decides which
// installed face stands for a requested one.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

namespace plat::text {

// Loads into `config` the system's configuration less the conf.d files known
// to describe only rendering, which the program's rasteriser sets for itself.
// A configuration named by FONTCONFIG_FILE or FONTCONFIG_PATH is loaded
// whole. False on failure.
bool LoadSystemFontRules(FcConfig* config);

// The same for the configuration whose main file is `mainFile`: every conf.d
// file it includes is loaded, in fontconfig's order, unless it is one of the
// known rendering-only files. A main file of another shape is loaded whole.
bool LoadFontRules(FcConfig* config, const std::string& mainFile);

// The whole of a file; nullopt when it cannot be read.
std::optional<std::string> ReadText(const std::string& path);

}  // namespace plat::text
