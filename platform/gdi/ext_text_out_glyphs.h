// The glyph half of ExtTextOutW.
#pragma once

#include <string_view>

#include "objects.h"

namespace plat::gdi {

// Draws `chars` with its first cell's top-left corner at (x, y), logical
// coordinates; with ETO_CLIPPED also clipped to `rect`; `dx`, when given,
// holds each character's advance. False when the DC's font cannot be realised.
bool ExtTextOutGlyphs(Dc& dc, int x, int y, UINT options, const RECT* rect, std::wstring_view chars, const INT* dx);

}  // namespace plat::gdi
