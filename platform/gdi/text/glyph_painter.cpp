/*
 * Draws a run of text into a surface by moving a pen along the baseline. PaintText first adds up
 * the advances and fills the background, then draws each glyph and its own underline at the pen,
 * and last the font's lines across the run. Glyphs and fills alike go through Visible, which cuts
 * a box to a clip rectangle and the surface, so the pixel loops need no bounds checks of their
 * own.
 */
#include "glyph_painter.h"

#include <algorithm>
#include <cstdint>

#include "base/pixel_blend.h"

namespace plat::text {

namespace {

// A box in surface pixels, wide enough that far-off coordinates do not
// overflow before they are clipped.
struct Box {
  std::int64_t left, top, right, bottom;
};

// The part of `box` inside `clip` and the surface, or nothing.
std::optional<RECT> Visible(const Surface& surface, const Box& box, const RECT& clip) {
  const std::int64_t left = std::max<std::int64_t>({box.left, clip.left, 0});
  const std::int64_t top = std::max<std::int64_t>({box.top, clip.top, 0});
  const std::int64_t right = std::min<std::int64_t>({box.right, clip.right, surface.Width()});
  const std::int64_t bottom = std::min<std::int64_t>({box.bottom, clip.bottom, surface.Height()});
  // Past this test the edges lie between 0 and the surface's size, so the casts to LONG lose
  // nothing.
  if (left >= right || top >= bottom) return std::nullopt;
  return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

void Fill(Surface& surface, const Box& box, std::uint32_t pixel, std::span<const RECT> clip) {
  for (const RECT& c : clip) {
    const auto r = Visible(surface, box, c);
    if (!r) continue;
    for (LONG y = r->top; y < r->bottom; ++y) std::fill(surface.Row(y) + r->left, surface.Row(y) + r->right, pixel);
  }
}

void DrawGlyph(Surface& surface, const Glyph& glyph, std::int64_t penX, std::int64_t baseline, const TextPaint& paint,
               std::span<const RECT> clip) {
  if (glyph.coverage.empty()) return;
  // glyph.top counts up from the baseline while y grows down: with the baseline at 20, a top of 9
  // and 9 rows cover y 11 to 19.
  const Box box{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
                baseline - glyph.top + glyph.rows};
  const std::uint32_t ink = paint.ink;
  for (const RECT& c : clip) {
    const auto r = Visible(surface, box, c);
    if (!r) continue;
    // Glyph columns [lo, hi) are visible.
    const auto lo = static_cast<int>(r->left - box.left), hi = static_cast<int>(r->right - box.left);
    for (LONG y = r->top; y < r->bottom; ++y) {
      const auto gy = static_cast<std::size_t>(y - box.top);
      const std::uint8_t* cov = glyph.coverage.data() + gy * static_cast<std::size_t>(glyph.width);
      std::uint32_t* row = surface.Row(y);
      if (paint.twoLevel) {
        for (int x = lo; x < hi; ++x) {
          if (cov[x] >= 128) row[box.left + x] = ink;
        }
        continue;
      }
      // rowSpans[gy] and rowSpans[gy + 1] bound the spans of row gy, so rowSpans needs one entry
      // more than there are rows.
      for (std::size_t i = glyph.rowSpans[gy]; i < glyph.rowSpans[gy + 1]; ++i) {
        const Glyph::Span& span = glyph.spans[i];
        // A span of 5 from column 2, with columns 3 to 5 visible (lo 3, hi 6), gives from 3 and to
        // 6: three pixels.
        const int from = std::max(span.start, lo), to = std::min(span.start + span.length, hi);
        if (from >= to) continue;
        std::uint32_t* out = row + (box.left + from);
        const int n = to - from;
        if (span.full) {
          std::fill(out, out + n, ink);
        } else {
          BlendInk(out, n, ink, cov + from);
        }
      }
    }
  }
}

}  // namespace

std::int64_t PaintText(Surface& surface, RealizedFont& font, const GlyphRun& run, const TextPaint& paint,
                       std::span<const RECT> clip) {
  const TEXTMETRICW& tm = font.Metrics();
  const auto advance = [&](std::size_t i) -> std::int64_t {
    if (run.advances.empty()) return font.GlyphFor(static_cast<char32_t>(run.text[i])).advance;
    return i < run.advances.size() ? run.advances[i] : 0;
  };
  // The width is needed before drawing: the whole background goes down first, so that a cell's
  // fill cannot wipe out a part of the previous glyph that reaches into it.
  std::int64_t width = 0;
  for (std::size_t i = 0; i < run.text.size(); ++i) width += advance(i);
  const std::int64_t baseline = run.y + tm.tmAscent;
  if (paint.background) {
    // Cells may run leftwards with negative advances; fill what they span.
    Fill(surface, {std::min(run.x, run.x + width), run.y, std::max(run.x, run.x + width), run.y + tm.tmHeight},
         *paint.background, clip);
  }
  // Taking min and max keeps the box from being empty when a negative advance moves the pen left.
  const auto stroke = [&](std::int64_t from, std::int64_t to, Stroke s) {
    Fill(surface, {std::min(from, to), baseline + s.offset, std::max(from, to), baseline + s.offset + s.thickness},
         paint.ink, clip);
  };
  std::int64_t pen = run.x;
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    DrawGlyph(surface, font.GlyphFor(static_cast<char32_t>(run.text[i])), pen, baseline, paint, clip);
    const std::int64_t step = advance(i);
    if (std::find(run.underlined.begin(), run.underlined.end(), i) != run.underlined.end()) {
      stroke(pen, pen + step, font.Underline());
    }
    pen += step;
  }
  // The pen now stands at run.x + width, so these lines also cross the gaps between glyphs.
  if (tm.tmUnderlined) stroke(run.x, pen, font.Underline());
  if (tm.tmStruckOut) stroke(run.x, pen, font.StrikeOut());
  return width;
}

}  // namespace plat::text
