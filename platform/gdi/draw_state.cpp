// DrawState for icons and bitmaps, normal and embossed (disabled).
#include "icon_draw.h"
#include "state.h"

using namespace plat::gdi;

namespace {

// Copies a bitmap's first width x height pixels to `box` (surface
// coordinates); monochrome bits take the background colour (1) and the text
// colour (0).
void CopyBitmap(const Target& t, const Bitmap& bitmap, const Box& box, COLORREF background, COLORREF text) {
  const plat::Surface& in = *bitmap.pixels;
  const Box clipped{box.left, box.top, std::min<std::int64_t>(box.right, box.left + in.Width()),
                    std::min<std::int64_t>(box.bottom, box.top + in.Height())};
  const std::uint32_t one = SolidPixel(t.mono, background), zero = SolidPixel(t.mono, text);
  // On a scaled surface each device pixel takes the bitmap pixel under its
  // logical one.
  const plat::ScaleFactor& scale = t.scale;
  ForEachRun(t, clipped, [&](std::uint32_t* row, int y, int x0, int x1) {
    const std::uint32_t* line = in.Row(static_cast<int>(scale.ToLogical(y) - box.top));
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t* src = line + (scale.ToLogical(x) - box.left);
      if (bitmap.mono) {
        row[x] = *src & kWhitePixel ? one : zero;
      } else {
        row[x] = t.mono ? MonoPixel(plat::ColorFromPixel(*src)) : *src;
      }
    }
  });
}

// The embossed look: the image's ink (every pixel that is not white) is
// painted in the 3-D highlight colour one pixel down and right, then in the
// 3-D shadow colour in place; the other pixels are left as they are.
void Emboss(const Target& t, const plat::Surface& image, std::int64_t x, std::int64_t y) {
  const auto paint = [&](std::int64_t left, std::int64_t top, int colorIndex) {
    const std::uint32_t pixel = SolidPixel(t.mono, GetSysColor(colorIndex));
    ForEachRun(t, Box{left, top, left + image.Width(), top + image.Height()},
               [&](std::uint32_t* row, int py, int x0, int x1) {
                 const std::uint32_t* src = image.Row(static_cast<int>(t.scale.ToLogical(py) - top));
                 for (int px = x0; px < x1; ++px) {
                   if ((src[t.scale.ToLogical(px) - left] & kWhitePixel) != kWhitePixel) row[px] = pixel;
                 }
               });
  };
  paint(x + 1, y + 1, COLOR_3DHILIGHT);
  paint(x, y, COLOR_3DSHADOW);
}

// A white canvas to render an image on before embossing it.
std::optional<plat::Surface> WhiteCanvas(int width, int height) {
  std::optional<plat::Surface> canvas = plat::Surface::Create(width, height);
  if (canvas) std::fill(canvas->Pixels().begin(), canvas->Pixels().end(), kWhitePixel);
  return canvas;
}

Target WholeOf(plat::Surface& canvas, const RECT& all) {
  Target t;
  t.surface = &canvas;
  t.clip = std::span<const RECT>(&all, 1);
  return t;
}

}  // namespace

BOOL DrawStateW(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM lData, WPARAM, int x, int y, int cx, int cy, UINT flags) {
  Dc* dc = FindDc(hdc);
  const UINT kind = flags & 0x000F;
  const UINT state = flags & 0x7FF0;
  if (!dc || cx < 0 || cy < 0 || (state != DSS_NORMAL && state != DSS_DISABLED)) return FALSE;
  const Icon* icon = kind == DST_ICON ? FindIcon(reinterpret_cast<HICON>(lData)) : nullptr;
  const Bitmap* bitmap = kind == DST_BITMAP ? FindBitmap(reinterpret_cast<HBITMAP>(lData)) : nullptr;
  if (!icon && !bitmap) return FALSE;
  const int width = cx ? cx : icon ? icon->width : bitmap->pixels->Width();
  const int height = cy ? cy : icon ? icon->height : bitmap->pixels->Height();
  const std::optional<Target> t = TargetOf(*dc);
  if (!t) return TRUE;
  const Box box = t->ToSurface(BoxOf(x, y, width, height));

  if (state == DSS_NORMAL) {
    // An icon keeps its own size whatever size is passed.
    if (icon) {
      PaintIcon(*t, box.left, box.top, *icon, icon->width, icon->height, DI_NORMAL);
    } else {
      CopyBitmap(*t, *bitmap, box, dc->bkColor, dc->textColor);
    }
    return TRUE;
  }

  std::optional<plat::Surface> canvas = WhiteCanvas(width, height);
  if (!canvas) return FALSE;
  const RECT all{0, 0, width, height};
  const Target onCanvas = WholeOf(*canvas, all);
  if (icon) {
    PaintIcon(onCanvas, 0, 0, *icon, icon->width, icon->height, DI_NORMAL);
  } else {
    // Monochrome bits land as black and white, whatever the DC's colours.
    CopyBitmap(onCanvas, *bitmap, Box{0, 0, width, height}, RGB(255, 255, 255), RGB(0, 0, 0));
  }
  Emboss(*t, *canvas, box.left, box.top);
  return TRUE;
}
