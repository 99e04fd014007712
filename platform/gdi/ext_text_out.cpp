// ExtTextOutW: the opaque rectangle; the glyphs are drawn in
// ext_text_out_glyphs.cpp.
#include "ext_text_out_glyphs.h"
#include "raster.h"
#include "state.h"

using namespace plat::gdi;

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  Dc* dc = FindDc(hdc);
  if (!dc || (count > 0 && !text)) return FALSE;
  if ((options & ETO_OPAQUE) && rect) {
    if (const std::optional<Target> t = TargetOf(*dc)) {
      // The rectangle may come with its edges swapped; it is filled either way.
      const Box box{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                    std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
      FillBox(*t, t->ToSurface(box), SolidPixel(t->mono, dc->bkColor));
    }
  }
  return count == 0 || ExtTextOutGlyphs(*dc, x, y, options, rect, {text, count}, dx);
}
