// Puts text of a realised font into a colour surface.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/surface.h"
#include "realized_font.h"
#include "win/types.h"

namespace plat::text {

struct TextPaint {
  COLORREF color = 0;
  // Set in opaque mode: each character cell (advance x cell height) is
  // filled with it before the glyphs are drawn.
  std::optional<COLORREF> background;
};

// Draws `text` with the top-left corner of its first cell at (x, y), device
// pixels. Glyph coverage blends the text colour over the pixels. Only pixels
// inside one of `clip` and inside the surface change; the rectangles must not
// overlap (as the bands of a region do not). The characters whose indices are
// in `underlined` get an underline of their own (prefix marks); the font's
// own underline and strike-out run the whole width. Returns the width drawn.
int PaintText(Surface& surface, RealizedFont& font, int x, int y, std::wstring_view text, const TextPaint& paint,
              std::span<const RECT> clip, std::span<const std::size_t> underlined = {});

}  // namespace plat::text
