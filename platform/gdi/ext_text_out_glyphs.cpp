// ExtTextOutW: the glyphs, drawn after the opaque rectangle.
#include "ext_text_out_glyphs.h"

#include <algorithm>

#include "text_glue.h"

namespace plat::gdi {

bool ExtTextOutGlyphs(Dc& dc, int x, int y, UINT options, const RECT* rect, std::wstring_view chars, const INT* dx) {
  text::RealizedFont* font = RealizeDcFont(dc);
  if (!font) return false;
  if (const std::optional<Target> target = TargetOf(dc)) {
    text::GlyphRun run{x, y, chars};
    if (dx) run.advances = {dx, chars.size()};
    // The rectangle may come with its edges swapped, as for the opaque fill.
    RECT bound{};
    if ((options & ETO_CLIPPED) && rect) {
      bound = {std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
               std::max(rect->top, rect->bottom)};
    }
    DrawRun(dc, *target, *font, run, (options & ETO_CLIPPED) && rect ? &bound : nullptr);
  }
  return true;
}

}  // namespace plat::gdi
