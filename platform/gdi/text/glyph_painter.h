// Puts text of a realised font into a colour surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/surface.h"
#include "realized_font.h"
#include "win/types.h"

namespace plat::text {

// Pixels as the surface holds them (0xAARRGGBB).
struct TextPaint {
  std::uint32_t ink = 0;
  // Set in opaque mode: each character cell (advance x cell height) is
  // filled with it before the glyphs are drawn.
  std::optional<std::uint32_t> background;
  // Two-level targets (monochrome bitmaps) take ink where a glyph covers at
  // least half a pixel and nothing elsewhere, instead of blending.
  bool twoLevel = false;
};

// Draws `text` with the top-left corner of its first cell at (x, y), surface
// pixels. Glyph coverage blends the ink over the pixels. Only pixels
// inside one of `clip` and inside the surface change; the rectangles must not
// overlap (as the bands of a region do not). The characters whose indices are
// in `underlined` get an underline of their own (prefix marks); the font's
// own underline and strike-out run the whole width. Returns the width drawn.
int PaintText(Surface& surface, RealizedFont& font, std::int64_t x, std::int64_t y, std::wstring_view text,
              const TextPaint& paint,
              std::span<const RECT> clip, std::span<const std::size_t> underlined = {});

}  // namespace plat::text
