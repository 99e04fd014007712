// Looking inside the drawing layer, for tests and for writing images out.
#pragma once

#include <cstddef>
#include <optional>

#include "base/surface.h"
#include "windows.h"

namespace plat::gdi {

// Objects, DCs, icons and cursors alive, stock ones included: a piece of code
// that frees what it makes leaves this as it found it.
std::size_t LiveObjectCount();

// A copy of a bitmap's pixels (monochrome ones as black and white).
std::optional<Surface> BitmapImage(HBITMAP bitmap);
// A copy of what a DC draws into: a memory DC's bitmap or a window DC's
// whole surface.
std::optional<Surface> DcImage(HDC hdc);

}  // namespace plat::gdi
