// Rectangles: fills, frames, inversion, the focus rectangle and pattern blits.
#include "raster.h"
#include "state.h"

namespace plat::gdi {

namespace {

// The one-pixel border inside `box` as disjoint strips: top row, bottom row,
// then the columns between them.
std::vector<Box> FrameStrips(const Box& box) {
  if (box.Empty()) return {};
  std::vector<Box> strips{{box.left, box.top, box.right, box.top + 1}};
  if (box.bottom - 1 > box.top) strips.push_back({box.left, box.bottom - 1, box.right, box.bottom});
  if (box.bottom - 1 > box.top + 1) {
    strips.push_back({box.left, box.top + 1, box.left + 1, box.bottom - 1});
    if (box.right - 1 > box.left) strips.push_back({box.right - 1, box.top + 1, box.right, box.bottom - 1});
  }
  return strips;
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Dc* dc = FindDc(hdc);
  const BrushPaint paint = ResolveBrush(brush, true);
  if (!dc || !rect || !paint.valid) return 0;
  const std::optional<Target> t = TargetOf(*dc);
  if (paint.paints && t) FillBox(*t, t->ToSurface(BoxOf(*rect)), SolidPixel(t->mono, paint.color));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Dc* dc = FindDc(hdc);
  const BrushPaint paint = ResolveBrush(brush);
  if (!dc || !rect || !paint.valid) return 0;
  const std::optional<Target> t = TargetOf(*dc);
  if (!paint.paints || !t) return 1;
  const std::uint32_t pixel = SolidPixel(t->mono, paint.color);
  for (const Box& strip : FrameStrips(t->ToSurface(BoxOf(*rect)))) FillBox(*t, strip, pixel);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  if (const std::optional<Target> t = TargetOf(*dc)) {
    ForEachRun(*t, t->ToSurface(BoxOf(*rect)), [&](std::uint32_t* row, int, int x0, int x1) {
      ApplyRop(RopIndex(DSTINVERT), 0, nullptr, row + x0, x1 - x0, t->mono);
    });
  }
  return TRUE;
}

// The frame is dotted: a pixel is inverted when the sum of its device
// coordinates is even, so the dots line up across calls on the same DC and
// a second call restores every pixel. On a scaled surface each dot is one
// logical pixel's device pixels.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  const std::optional<Target> t = TargetOf(*dc);
  if (!t) return TRUE;
  const std::int64_t originX = dc->origin.x, originY = dc->origin.y;
  for (const Box& strip : FrameStrips(t->ToSurface(BoxOf(*rect)))) {
    for (const RECT& c : t->clip) {
      const Box part{std::max<std::int64_t>({strip.left, c.left, 0}), std::max<std::int64_t>({strip.top, c.top, 0}),
                     std::min<std::int64_t>({strip.right, c.right, t->Width()}),
                     std::min<std::int64_t>({strip.bottom, c.bottom, t->Height()})};
      for (std::int64_t y = part.top; y < part.bottom; ++y) {
        const std::int64_t parity = (y - originY + part.left - originX) & 1;
        for (std::int64_t x = part.left + parity; x < part.right; x += 2) {
          const Box d = DevicePixels(*t, Box{x, y, x + 1, y + 1});
          for (std::int64_t dy = d.top; dy < d.bottom; ++dy) {
            std::uint32_t* row = t->surface->Row(static_cast<int>(dy));
            for (std::int64_t dx = d.left; dx < d.right; ++dx) row[dx] ^= kWhitePixel;
          }
        }
      }
    }
  }
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = FindDc(hdc);
  const std::uint8_t code = RopIndex(rop);
  if (!dc || RopUsesSource(code)) return FALSE;
  const std::optional<Target> t = TargetOf(*dc);
  if (!t) return TRUE;
  const std::optional<std::uint32_t> pattern = PatternFor(code, *dc, *t);
  if (!pattern) return TRUE;
  // Negative extents count from the other edge.
  const std::int64_t x1 = std::int64_t{x} + width, y1 = std::int64_t{y} + height;
  const Box box{std::min<std::int64_t>(x, x1), std::min<std::int64_t>(y, y1), std::max<std::int64_t>(x, x1),
                std::max<std::int64_t>(y, y1)};
  ForEachRun(*t, t->ToSurface(box), [&](std::uint32_t* row, int, int left, int right) {
    ApplyRop(code, *pattern, nullptr, row + left, right - left, t->mono);
  });
  return TRUE;
}
