// ExtTextOutW: the glyphs, drawn after the opaque rectangle.
#include "ext_text_out_glyphs.h"

#include "text_glue.h"

namespace plat::gdi {

bool ExtTextOutGlyphs(Dc& dc, int x, int y, UINT options, const RECT* rect, std::wstring_view text, const INT* dx) {
  text::RealizedFont* font = RealizeDcFont(dc);
  if (!font) return false;
  if (const std::optional<Target> target = TargetOf(dc)) {
    text::GlyphRun run{x, y, text};
    if (dx) run.advances = {dx, text.size()};
    DrawRun(dc, *target, *font, run, (options & ETO_CLIPPED) ? rect : nullptr);
  }
  return true;
}

}  // namespace plat::gdi
