// TextOutW: a line of text at a point, no formatting.
#include "state.h"
#include "text_glue.h"

using namespace plat::gdi;
namespace text = plat::text;

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR chars, int count) {
  Dc* dc = FindDc(hdc);
  if (!dc || count < 0 || (count > 0 && !chars)) return FALSE;
  text::RealizedFont* font = RealizeDcFont(*dc);
  if (!font) return FALSE;
  if (const std::optional<Target> target = TargetOf(*dc)) {
    DrawRun(*dc, *target, *font, {x, y, {chars, static_cast<std::size_t>(count)}}, nullptr);
  }
  return TRUE;
}
