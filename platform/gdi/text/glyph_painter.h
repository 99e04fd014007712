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

// What to draw and where: the top-left corner of the first cell at (x, y),
// surface pixels.
struct GlyphRun {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::wstring_view text{};
  // Indices into `text` of characters that get an underline of their own
  // (prefix marks).
  std::span<const std::size_t> underlined{};
  // When not empty, the pen moves by these (one per character) instead of
  // the glyphs' own advances; missing entries count as 0.
  std::span<const INT> advances{};
};

// Glyph coverage blends the ink over the pixels. Only pixels inside one of
// `clip` and inside the surface change; the rectangles must not overlap (as
// the bands of a region do not). The font's own underline and strike-out run
// the whole width. Returns the width drawn.
std::int64_t PaintText(Surface& surface, RealizedFont& font, const GlyphRun& run, const TextPaint& paint,
                       std::span<const RECT> clip);

}  // namespace plat::text
