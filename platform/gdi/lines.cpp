// Lines with the selected pen; a line never paints its end point.
#include <cstdlib>

#include "raster.h"
#include "state.h"

namespace plat::gdi {

namespace {

// The bounding box of what is visible, so that a line far outside costs
// nothing however long it is.
Box VisibleBounds(const Target& t) {
  Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const RECT& c : t.clip) {
    b = {std::min<std::int64_t>(b.left, c.left), std::min<std::int64_t>(b.top, c.top),
         std::max<std::int64_t>(b.right, c.right), std::max<std::int64_t>(b.bottom, c.bottom)};
  }
  return {std::max<std::int64_t>(b.left, 0), std::max<std::int64_t>(b.top, 0),
          std::min<std::int64_t>(b.right, t.Width()), std::min<std::int64_t>(b.bottom, t.Height())};
}

// Steps along the longer axis from `from` (included) to `to` (excluded); the
// shorter coordinate is rounded to the nearest pixel, halves away from the start.
void DrawDiagonal(const Target& t, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                  std::uint32_t pixel) {
  const Box bounds = VisibleBounds(t);
  if (bounds.Empty()) return;
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  const std::int64_t major0 = xMajor ? x0 : y0, major1 = xMajor ? x1 : y1;
  const std::int64_t minor0 = xMajor ? y0 : x0, minor1 = xMajor ? y1 : x1;
  const std::int64_t steps = std::llabs(major1 - major0);
  const std::int64_t minorSpan = std::llabs(minor1 - minor0);
  const std::int64_t majorDir = major1 > major0 ? 1 : -1, minorDir = minor1 > minor0 ? 1 : -1;
  // Only the steps whose major coordinate lies within the visible bounds.
  const std::int64_t lo = xMajor ? bounds.left : bounds.top, hi = (xMajor ? bounds.right : bounds.bottom) - 1;
  std::int64_t first = majorDir > 0 ? lo - major0 : major0 - hi;
  std::int64_t last = majorDir > 0 ? hi - major0 : major0 - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, steps - 1);
  for (std::int64_t k = first; k <= last; ++k) {
    const auto offset = static_cast<std::int64_t>((static_cast<__int128>(2) * k * minorSpan + steps) / (2 * steps));
    const std::int64_t major = major0 + majorDir * k, minor = minor0 + minorDir * offset;
    const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    FillBox(t, Box{x, y, x + 1, y + 1}, pixel);
  }
}

void DrawLine(Dc& dc, POINT from, POINT to) {
  const Pen* pen = SelectedObject<Pen>(dc.pen);
  const std::optional<Target> t = TargetOf(dc);
  if (!pen || pen->log.lopnStyle == PS_NULL || !t) return;
  const std::uint32_t pixel = SolidPixel(t->mono, pen->log.lopnColor);
  const std::int64_t x0 = from.x + t->dx, y0 = from.y + t->dy;
  const std::int64_t x1 = to.x + t->dx, y1 = to.y + t->dy;
  if (y0 == y1 && x0 != x1) {
    FillBox(*t, x1 > x0 ? Box{x0, y0, x1, y0 + 1} : Box{x1 + 1, y0, x0 + 1, y0 + 1}, pixel);
  } else if (x0 == x1 && y0 != y1) {
    FillBox(*t, y1 > y0 ? Box{x0, y0, x0 + 1, y1} : Box{x0, y1 + 1, x0 + 1, y0 + 1}, pixel);
  } else if (x0 != x1) {
    DrawDiagonal(*t, x0, y0, x1, y1, pixel);
  }
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
  const Dc* dc = FindDc(hdc);
  if (!dc || !position) return FALSE;
  *position = dc->position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  DrawLine(*dc, dc->position, POINT{x, y});
  dc->position = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  Dc* dc = FindDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  for (int i = 1; i < count; ++i) DrawLine(*dc, points[i - 1], points[i]);
  return TRUE;
}
