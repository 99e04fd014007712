// DrawTextW: the layout of the text engine drawn through a DC.
#include <string_view>

#include "gdi/text/text_layout.h"
#include "state.h"
#include "text_glue.h"

using namespace plat::gdi;
namespace text = plat::text;

// Lays the text out once and uses that layout both for measuring and for drawing, so the two
// agree. The result is the layout's height, or 0 when the arguments or the font fail.
int DrawTextW(HDC hdc, LPCWSTR chars, int count, LPRECT rect, UINT format) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect || count < -1 || (!chars && count != 0)) return 0;
  // A count of -1 means the text ends at its null character; the check above has already refused a
  // null pointer here.
  const std::wstring_view view = count == -1 ? std::wstring_view(chars) : std::wstring_view(chars, count);
  text::RealizedFont* font = RealizeDcFont(*dc);
  if (!font) return 0;
  const text::TextMeasure measure{font->Metrics().tmHeight, font->Metrics().tmAveCharWidth,
                                  [font](std::wstring_view piece) { return font->Width(piece); }};
  const text::TextLayout layout = text::LayoutText(view, *rect, format, measure);
  // Measuring only: the rectangle is replaced by the layout's bounds and nothing is drawn.
  if (format & DT_CALCRECT) {
    *rect = layout.bounds;
    return layout.height;
  }
  if (const std::optional<Target> target = TargetOf(*dc)) {
    const RECT* bound = (format & DT_NOCLIP) ? nullptr : rect;
    for (const text::LayoutLine& line : layout.lines) {
      for (const text::LayoutRun& run : line.runs) {
        DrawRun(*dc, *target, *font, {run.x, line.y, run.text, run.underlined}, bound);
      }
    }
  }
  // Also reached when the DC has no target, so the caller still gets the height.
  return layout.height;
}
