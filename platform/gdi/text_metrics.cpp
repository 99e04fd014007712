// Measuring text: the metrics of the selected font, extents, dialog units.
#include "font_units.h"
#include "state.h"
#include "text_glue.h"

using namespace plat::gdi;
namespace text = plat::text;

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  const Dc* dc = FindDc(hdc);
  if (!dc || !metrics) return FALSE;
  text::RealizedFont* font = RealizeDcFont(*dc);
  if (!font) return FALSE;
  *metrics = font->Metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR chars, int count, LPSIZE size) {
  const Dc* dc = FindDc(hdc);
  // A null string is accepted only with a count of 0. The count's sign is tested here so that the
  // cast to size_t below cannot turn -1 into a huge length.
  if (!dc || !size || count < 0 || (count > 0 && !chars)) return FALSE;
  text::RealizedFont* font = RealizeDcFont(*dc);
  if (!font) return FALSE;
  *size = {font->Width({chars, static_cast<std::size_t>(count)}), font->Metrics().tmHeight};
  return TRUE;
}

SIZE plat::gdi::DialogBaseUnits(HFONT handle) {
  const GdiObject* object = FindObject(handle);
  // A font already marked for deletion counts as no font here, as does a handle to another kind of
  // object; both give a zero SIZE.
  const Font* font = object && !object->deletePending ? std::get_if<Font>(&object->body) : nullptr;
  text::RealizedFont* realized = font ? RealizeFont(*font) : nullptr;
  return realized ? text::DialogBaseUnits(*realized) : SIZE{0, 0};
}
