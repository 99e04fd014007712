#include "glyph_painter.h"

#include <algorithm>
#include <cstdint>

namespace plat::text {

namespace {

// A box in device pixels, wide enough that far-off coordinates do not
// overflow before they are clipped.
struct Box {
  long long left, top, right, bottom;
};

// The part of `box` inside `clip` and the surface, or nothing.
std::optional<RECT> Visible(const Surface& surface, const Box& box, const RECT& clip) {
  const long long left = std::max({box.left, static_cast<long long>(clip.left), 0LL});
  const long long top = std::max({box.top, static_cast<long long>(clip.top), 0LL});
  const long long right = std::min({box.right, static_cast<long long>(clip.right),
                                    static_cast<long long>(surface.Width())});
  const long long bottom = std::min({box.bottom, static_cast<long long>(clip.bottom),
                                     static_cast<long long>(surface.Height())});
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

// Moves each channel of `dst` towards `src` by coverage/255.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned coverage) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((dst >> shift) & 0xFF);
    const int s = static_cast<int>((src >> shift) & 0xFF);
    const int v = d + ((s - d) * static_cast<int>(coverage) + (s >= d ? 127 : -127)) / 255;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

void DrawGlyph(Surface& surface, const Glyph& glyph, long long penX, long long baseline, std::uint32_t pixel,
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
        if (a == 255) {
          row[x] = pixel;
        } else if (a != 0) {
          row[x] = Blend(row[x], pixel, a);
        }
      }
    }
  }
}

}  // namespace

int PaintText(Surface& surface, RealizedFont& font, int x, int y, std::wstring_view text, const TextPaint& paint,
              std::span<const RECT> clip, std::span<const std::size_t> underlined) {
  const TEXTMETRICW& tm = font.Metrics();
  const int width = font.Width(text);
  const long long baseline = static_cast<long long>(y) + tm.tmAscent;
  if (paint.background) {
    Fill(surface, {x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + tm.tmHeight},
         PixelFromColor(*paint.background), clip);
  }
  const std::uint32_t pixel = PixelFromColor(paint.color);
  const auto stroke = [&](long long from, long long to, Stroke s) {
    Fill(surface, {from, baseline + s.offset, to, baseline + s.offset + s.thickness}, pixel, clip);
  };
  long long pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = font.GlyphFor(static_cast<char32_t>(text[i]));
    DrawGlyph(surface, glyph, pen, baseline, pixel, clip);
    if (std::find(underlined.begin(), underlined.end(), i) != underlined.end()) {
      stroke(pen, pen + glyph.advance, font.Underline());
    }
    pen += glyph.advance;
  }
  if (tm.tmUnderlined) stroke(x, pen, font.Underline());
  if (tm.tmStruckOut) stroke(x, pen, font.StrikeOut());
  return width;
}

}  // namespace plat::text
