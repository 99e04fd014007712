// What the dialog manager takes from a font.
#pragma once

#include "windows.h"

namespace plat::gdi {

// The dialog base units of a font: across, the average advance of A..Z and
// a..z rounded to nearest (not the font's average character width); down, the
// cell height. {0, 0} for a handle that is not a font.
SIZE DialogBaseUnits(HFONT font);

}  // namespace plat::gdi
