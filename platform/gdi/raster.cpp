/*
 * Turns a DC into a description of where its drawing lands, and writes pixels there. A caller
 * takes a Target from a DC and fills boxes in surface coordinates; ForEachRun cuts these to the
 * clip rectangles and scales them, so the fill sees only runs of device pixels. ApplyRop works a
 * level lower, on one run that its caller has already clipped.
 */
#include "raster.h"

#include <cstring>

#include "state.h"

namespace plat::gdi {

std::optional<Target> TargetOf(Dc& dc) {
  if (!dc.surface) return std::nullopt;
  Target t;
  t.surface = dc.surface.get();
  t.mono = dc.mono;
  t.dx = std::int64_t{dc.origin.x} + dc.viewportOrg.x;
  t.dy = std::int64_t{dc.origin.y} + dc.viewportOrg.y;
  // A view of the DC's own list, so the Target must not outlive the DC or a change to its clip.
  t.clip = dc.clip;
  t.scale = dc.scale;
  return t;
}

bool Target::Visible(std::int64_t x, std::int64_t y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
  for (const RECT& c : clip) {
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
  }
  return false;
}

void FillBox(const Target& target, const Box& box, std::uint32_t pixel) {
  // Each run after the first of a rectangle is a copy of the one above it:
  // a block copy is several times faster than filling pixel by pixel, and
  // erasing a window at a device scale fills millions of them.
  const std::uint32_t* above = nullptr;
  int aboveX0 = 0, aboveX1 = 0;
  ForEachRun(target, box, [&](std::uint32_t* row, int, int x0, int x1) {
    if (above && x0 == aboveX0 && x1 == aboveX1) {
      std::memcpy(row + x0, above + x0, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
    } else {
      std::fill(row + x0, row + x1, pixel);
    }
    above = row;
    aboveX0 = x0;
    aboveX1 = x1;
  });
}

namespace {

std::uint32_t Rop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    // Bit i of the code is the result where the pattern, source and destination bits spell i in
    // binary. 0xCC has bits 2, 3, 6 and 7 set, those with i & 2, so it yields the source.
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

}  // namespace

void ApplyRop(std::uint8_t rop, std::uint32_t pattern, const std::uint32_t* source, std::uint32_t* dest, int n,
              bool monoDest) {
  switch (rop) {
    case 0x00: std::fill(dest, dest + n, 0u); break;
    case 0xFF: std::fill(dest, dest + n, 0xFFFFFFFFu); break;
    case 0xAA: break;
    case 0xF0: std::fill(dest, dest + n, pattern); break;
    case 0xCC: std::copy(source, source + n, dest); break;
    case 0x33: for (int i = 0; i < n; ++i) dest[i] = ~source[i]; break;
    case 0x88: for (int i = 0; i < n; ++i) dest[i] &= source[i]; break;
    case 0xEE: for (int i = 0; i < n; ++i) dest[i] |= source[i]; break;
    case 0x66: for (int i = 0; i < n; ++i) dest[i] ^= source[i]; break;
    case 0x55: for (int i = 0; i < n; ++i) dest[i] = ~dest[i]; break;
    case 0x5A: for (int i = 0; i < n; ++i) dest[i] ^= pattern; break;
    default:
      // A null source reads as 0 here; the cases above that use the source need a real one.
      for (int i = 0; i < n; ++i) dest[i] = Rop3(rop, pattern, source ? source[i] : 0, dest[i]);
      break;
  }
  if (monoDest) {
    // Inverting black gives 0xFFFFFFFF; the mask brings it back to 0xFFFFFF, the white of a
    // monochrome bitmap.
    for (int i = 0; i < n; ++i) dest[i] &= kWhitePixel;
  }
}

}  // namespace plat::gdi
