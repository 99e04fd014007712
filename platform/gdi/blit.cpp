// Block transfers between DCs and single pixels.
#include <optional>
#include <vector>

#include "blit_conversion.h"
#include "device_scale/scaled_blit.h"
#include "raster.h"
#include "state.h"

using namespace plat::gdi;

namespace {

// The target and surface coordinates of the logical point (x, y) of a DC;
// empty for an invalid DC or a point outside its visible area.
struct PixelRef {
  Target target;
  std::int64_t x, y;
  // The device pixel at the logical pixel's centre, which stands for it.
  std::uint32_t Read() const {
    return target.surface->Row(static_cast<int>(target.scale.CentreOf(y)))[target.scale.CentreOf(x)];
  }
};

std::optional<PixelRef> VisiblePixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return std::nullopt;
  const std::optional<Target> t = TargetOf(*dc);
  if (!t) return std::nullopt;
  const std::int64_t sx = x + t->dx, sy = y + t->dy;
  if (!t->Visible(sx, sy)) return std::nullopt;
  return PixelRef{*t, sx, sy};
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  const std::uint8_t code = RopIndex(rop);
  if (!RopUsesSource(code)) return PatBlt(hdc, x, y, width, height, rop);
  Dc* dc = FindDc(hdc);
  Dc* src = FindDc(source);
  if (!dc || !src) return FALSE;
  const std::optional<Target> t = TargetOf(*dc);
  const std::optional<Target> from = TargetOf(*src);
  // The display's pixels are not ours to read.
  if (!from) return FALSE;
  if (!t || width <= 0 || height <= 0) return TRUE;

  const std::optional<std::uint32_t> pattern = PatternFor(code, *dc, *t);
  if (!pattern) return TRUE;

  // Destination pixels whose source lies outside the source surface are
  // left alone.
  Box box = t->ToSurface(BoxOf(x, y, width, height));
  const std::int64_t shiftX = std::int64_t{xSource} + from->dx - box.left;
  const std::int64_t shiftY = std::int64_t{ySource} + from->dy - box.top;
  const plat::Surface& pixels = *from->surface;
  box = {std::max(box.left, -shiftX), std::max(box.top, -shiftY), std::min(box.right, from->Width() - shiftX),
         std::min(box.bottom, from->Height() - shiftY)};
  if (box.Empty()) return TRUE;

  SourceConversion conversion;
  if (from->mono && !t->mono) {
    conversion = {SourceConversion::MonoToColor, plat::PixelFromColor(dc->bkColor), plat::PixelFromColor(dc->textColor)};
  } else if (!from->mono && t->mono) {
    conversion = {SourceConversion::ColorToMono, 0, 0, plat::PixelFromColor(src->bkColor)};
  }
  if (t->Scaled() || from->Scaled()) {
    BlitAcrossScales(*t, *from, box, shiftX, shiftY, code, *pattern, conversion);
    return TRUE;
  }

  // Blits within one surface read a copy, so overlapping areas come out as
  // if the source had been read whole first.
  const bool sameSurface = from->surface == t->surface;
  std::vector<std::uint32_t> copy;
  const std::int64_t copyWidth = box.right - box.left;
  if (sameSurface) {
    copy.reserve(static_cast<std::size_t>(copyWidth * (box.bottom - box.top)));
    for (std::int64_t row = box.top; row < box.bottom; ++row) {
      const std::uint32_t* in = pixels.Row(static_cast<int>(row + shiftY)) + (box.left + shiftX);
      copy.insert(copy.end(), in, in + copyWidth);
    }
  }
  const auto sourceRun = [&](int row, int x0) -> const std::uint32_t* {
    if (sameSurface) return copy.data() + (row - box.top) * copyWidth + (x0 - box.left);
    return pixels.Row(static_cast<int>(row + shiftY)) + (x0 + shiftX);
  };

  std::vector<std::uint32_t> converted;
  ForEachRun(*t, box, [&](std::uint32_t* row, int y0, int x0, int x1) {
    const std::uint32_t* in = sourceRun(y0, x0);
    if (conversion.kind != SourceConversion::None) {
      converted.resize(static_cast<std::size_t>(x1 - x0));
      conversion.Run(in, converted.data(), x1 - x0);
      in = converted.data();
    }
    ApplyRop(code, *pattern, in, row + x0, x1 - x0, t->mono);
  });
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const std::optional<PixelRef> at = VisiblePixel(hdc, x, y);
  return at ? plat::ColorFromPixel(at->Read()) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  const std::optional<PixelRef> at = VisiblePixel(hdc, x, y);
  if (!at) return CLR_INVALID;
  const std::uint32_t pixel = SolidPixel(at->target.mono, color);
  FillBox(at->target, Box{at->x, at->y, at->x + 1, at->y + 1}, pixel);
  return plat::ColorFromPixel(pixel);
}
