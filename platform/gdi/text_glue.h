// The text engine seen from the drawing layer: the realised font behind a
// font handle or a DC, and glyph runs drawn through a DC.
#pragma once

#include "gdi/text/glyph_painter.h"
#include "gdi/text/realized_font.h"
#include "objects.h"
#include "raster.h"

namespace plat::gdi {

// Null when no face can be opened. At a scale, the font is realised that
// many times larger, for drawing into a scaled surface.
text::RealizedFont* RealizeFont(const Font& font, ScaleFactor scale = {});
// The font selected into the DC (which lives on while selected even when its
// owner has deleted it).
text::RealizedFont* RealizeDcFont(const Dc& dc);

// Draws `run`, whose position is in logical coordinates, in the DC's text
// colour; in opaque mode its cells are first filled with the background
// colour. Clipped to the DC's visible area and, when given, to `bound`
// (logical coordinates).
void DrawRun(const Dc& dc, const Target& target, text::RealizedFont& font, const text::GlyphRun& run,
             const RECT* bound);

}  // namespace plat::gdi
