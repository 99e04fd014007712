// Text drawn into a scaled surface.
#pragma once

#include "gdi/text_glue.h"

namespace plat::gdi {

// Draws `run` (as DrawRun does) with the DC's font realised at the surface's
// scale, so that FreeType renders every glyph at device resolution. The run
// keeps its logical start, baseline and width; within it the glyphs keep the
// larger font's own proportions.
void DrawRunScaled(const Dc& dc, const Target& target, text::RealizedFont& font, const text::GlyphRun& run,
                   const RECT* bound);

}  // namespace plat::gdi
