#include "glyph_painter.h"

#include <algorithm>
#include <cstdint>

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

// x / 255 for x up to 255 * 255 + 127, without a division.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One channel of `dst` (at bit `shift`) moved towards `src` by
// coverage/255, the step rounded to nearest (halves away from zero).
// Branch-free: the direction of the step is a sign mask.
inline std::uint32_t BlendChannel(std::uint32_t dst, std::uint32_t src, std::uint32_t coverage, int shift) {
  const auto d = static_cast<std::int32_t>((dst >> shift) & 0xFF);
  const std::int32_t diff = static_cast<std::int32_t>((src >> shift) & 0xFF) - d;
  const std::int32_t negative = diff >> 31;
  const auto distance = static_cast<std::uint32_t>((diff ^ negative) - negative);
  const auto step = static_cast<std::int32_t>(Div255(distance * coverage + 127));
  return static_cast<std::uint32_t>(d + ((step ^ negative) - negative)) << shift;
}

// Moves each channel of `dst` towards `src` by coverage/255.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned coverage) {
  return BlendChannel(dst, src, coverage, 0) | BlendChannel(dst, src, coverage, 8) |
         BlendChannel(dst, src, coverage, 16) | BlendChannel(dst, src, coverage, 24);
}

void DrawGlyph(Surface& surface, const Glyph& glyph, std::int64_t penX, std::int64_t baseline, const TextPaint& paint,
               std::span<const RECT> clip) {
  if (glyph.coverage.empty()) return;
  const Box box{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
                baseline - glyph.top + glyph.rows};
  for (const RECT& c : clip) {
    const auto r = Visible(surface, box, c);
    if (!r) continue;
    for (LONG y = r->top; y < r->bottom; ++y) {
      const std::uint8_t* cov = glyph.coverage.data() + static_cast<std::size_t>(y - box.top) * glyph.width;
      std::uint32_t* row = surface.Row(y);
      for (LONG x = r->left; x < r->right; ++x) {
        const unsigned a = cov[x - box.left];
        if (a == 255 || (paint.twoLevel && a >= 128)) {
          row[x] = paint.ink;
        } else if (a != 0 && !paint.twoLevel) {
          row[x] = Blend(row[x], paint.ink, a);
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
  std::int64_t width = 0;
  for (std::size_t i = 0; i < run.text.size(); ++i) width += advance(i);
  const std::int64_t baseline = run.y + tm.tmAscent;
  if (paint.background) {
    // Cells may run leftwards with negative advances; fill what they span.
    Fill(surface, {std::min(run.x, run.x + width), run.y, std::max(run.x, run.x + width), run.y + tm.tmHeight},
         *paint.background, clip);
  }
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
  if (tm.tmUnderlined) stroke(run.x, pen, font.Underline());
  if (tm.tmStruckOut) stroke(run.x, pen, font.StrikeOut());
  return width;
}

}  // namespace plat::text
