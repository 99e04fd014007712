// The part of the system's fontconfig configuration that decides which
// installed face stands for a requested one.
#pragma once

#include <fontconfig/fontconfig.h>

namespace plat::text {

// Loads into `config` the system's font and cache directories and the rules
// that map face and generic family names to installed families, leaving out
// rendering options the program's rasteriser does not read and rules for
// scripts and font kinds it never asks for. A configuration named by
// FONTCONFIG_FILE or FONTCONFIG_PATH is loaded whole. False on failure.
bool LoadSystemFontRules(FcConfig* config);

}  // namespace plat::text
