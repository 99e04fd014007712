// Pixel work shared by the drawing calls: where a DC's drawing lands, clipped
// runs of pixels, colour conversion and raster operations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "objects.h"

namespace plat::gdi {

// A rectangle in 64-bit coordinates, so that adding origins to any LONG is exact.
struct Box {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};

// Where a DC's drawing lands: its pixels, the offset from its logical to
// surface coordinates, and the visible rectangles in surface coordinates.
// Surface coordinates are logical pixels of the surface; a scaled surface
// holds `scale` device pixels for each, and only ForEachRun and the code in
// device_scale/ deal in device pixels.
struct Target {
  Surface* surface = nullptr;
  bool mono = false;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::span<const RECT> clip;
  ScaleFactor scale;

  Box ToSurface(const Box& logical) const {
    return {logical.left + dx, logical.top + dy, logical.right + dx, logical.bottom + dy};
  }
  bool Scaled() const { return !scale.IsIdentity(); }
  // The surface's size in surface (logical) pixels.
  std::int64_t Width() const { return scale.ToLogical(surface->Width()); }
  std::int64_t Height() const { return scale.ToLogical(surface->Height()); }
  bool Visible(std::int64_t x, std::int64_t y) const;
};

// Null for a DC that has no pixels of its own (the display).
std::optional<Target> TargetOf(Dc& dc);

inline Box BoxOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Box BoxOf(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) { return {x, y, x + w, y + h}; }

// The device pixels that a box of surface coordinates covers, within the
// surface; empty when none.
inline Box DevicePixels(const Target& target, const Box& box) {
  const ScaleFactor& s = target.scale;
  Box d = target.Scaled() ? Box{s.ToDevice(box.left), s.ToDevice(box.top), s.ToDevice(box.right), s.ToDevice(box.bottom)}
                          : box;
  d = {std::max<std::int64_t>(d.left, 0), std::max<std::int64_t>(d.top, 0),
       std::min<std::int64_t>(d.right, target.surface->Width()), std::min<std::int64_t>(d.bottom, target.surface->Height())};
  return d;
}

// Calls f(row, y, x0, x1) for each visible run of `box` (surface coordinates):
// row points at pixel 0 of surface row y, and [x0, x1) lies inside the surface
// and one clip rectangle. This is where logical pixels become device pixels:
// on a scaled surface y, x0 and x1 are device pixels, those that the scaled
// edges of the box cover.
template <class F>
void ForEachRun(const Target& target, const Box& box, F&& f) {
  Surface& s = *target.surface;
  for (const RECT& c : target.clip) {
    const Box visible{std::max<std::int64_t>(box.left, c.left), std::max<std::int64_t>(box.top, c.top),
                      std::min<std::int64_t>(box.right, c.right), std::min<std::int64_t>(box.bottom, c.bottom)};
    if (visible.Empty()) continue;
    const Box d = DevicePixels(target, visible);
    if (d.Empty()) continue;
    const std::int64_t left = d.left, right = d.right, top = d.top, bottom = d.bottom;
    for (int y = static_cast<int>(top); y < bottom; ++y) {
      f(s.Row(y), y, static_cast<int>(left), static_cast<int>(right));
    }
  }
}

inline constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

// A colour on a monochrome surface: the nearer of black and white.
constexpr std::uint32_t MonoPixel(COLORREF color) {
  const unsigned sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  return sum * 2 > 3 * 255 ? kWhitePixel : 0;
}

inline std::uint32_t SolidPixel(bool mono, COLORREF color) {
  return mono ? MonoPixel(color) : PixelFromColor(color);
}

void FillBox(const Target& target, const Box& box, std::uint32_t pixel);

// Reads device-dependent bitmap bits of 1 or 32 bits per pixel into `surface`.
void ReadDeviceBits(Surface& surface, int depth, const BYTE* bits);

// Raster operation codes: the truth table byte of a ternary operation code.
inline std::uint8_t RopIndex(DWORD rop) { return static_cast<std::uint8_t>(rop >> 16); }
inline bool RopUsesSource(std::uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool RopUsesPattern(std::uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// Combines n destination pixels with the pattern pixel and (when the
// operation reads one) n source pixels, on all 32 bits. On a monochrome
// destination the result is kept to black and white.
void ApplyRop(std::uint8_t rop, std::uint32_t pattern, const std::uint32_t* source, std::uint32_t* dest, int n,
              bool monoDest);

// What a brush paints: nothing for a null brush, a colour for a solid one.
struct BrushPaint {
  bool valid = false;
  bool paints = false;
  COLORREF color = 0;
};
BrushPaint PaintOf(const Brush& brush);
// FillRect also accepts a system colour index + 1 in place of a brush.
BrushPaint ResolveBrush(HBRUSH brush, bool acceptColorIndex = false);

// The pattern pixel of raster operation `rop` on `target`, from the DC's
// brush (0 when the operation reads none); nullopt when the operation reads a
// pattern and the brush paints nothing, so that nothing is drawn.
std::optional<std::uint32_t> PatternFor(std::uint8_t rop, const Dc& dc, const Target& target);

}  // namespace plat::gdi
