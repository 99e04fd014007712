/*
 * Connects device contexts and logical fonts to the text renderer. RealizeFont turns a LOGFONTW
 * and a scale into a request for the shared font cache and memoises the answer in the font object.
 * DrawRun hands scaled targets to DrawRunScaled; for others it narrows the clip to the bound,
 * shifts the run to surface coordinates and paints it with the context's colours.
 */
#include "text_glue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <vector>

#include "device_scale/scaled_text.h"
#include "state.h"

namespace plat::gdi {

namespace {

// Heights of either sign scale by their size; the default cell height too.
int ScaledHeight(LONG height, ScaleFactor scale) {
  if (scale.IsIdentity()) return height;
  // Widened before taking the absolute value, as the most negative LONG has no positive
  // counterpart.
  const std::int64_t size = height == 0 ? text::RealizedFont::kDefaultCellHeight : std::abs(std::int64_t{height});
  const auto scaled = static_cast<int>(std::min<std::int64_t>(scale.ToDevice(size), text::RealizedFont::kMaxPixelHeight));
  // The sign is put back because it tells an em height from a cell height.
  return height < 0 ? -scaled : scaled;
}

text::FontRequest RequestOf(const LOGFONTW& log, ScaleFactor scale) {
  text::FontRequest request;
  request.height = ScaledHeight(log.lfHeight, scale);
  request.weight = log.lfWeight;
  request.italic = log.lfItalic != 0;
  request.underline = log.lfUnderline != 0;
  request.strikeOut = log.lfStrikeOut != 0;
  request.pitchAndFamily = log.lfPitchAndFamily;
  // The name need not be terminated within its array.
  const auto end = std::find(std::begin(log.lfFaceName), std::end(log.lfFaceName), L'\0');
  request.face.assign(std::begin(log.lfFaceName), end);
  return request;
}

}  // namespace

text::RealizedFont* RealizeFont(const Font& font, ScaleFactor scale) {
  const bool identity = scale.IsIdentity();
  // Refers to the pointer inside the font, so that assigning `memo` updates it. Unscaled and
  // scaled use have a slot each and do not evict one another.
  text::RealizedFont*& memo = identity ? font.realized : font.realizedScaled;
  // The scaled slot holds one scale at a time, so it counts only if that scale is the one asked
  // for.
  if (memo && (identity || font.realizedScale == scale)) return memo;
  State& s = Layer();
  if (!s.fonts) s.fonts = text::FontCache::Create();
  text::RealizedFont* realized = s.fonts ? s.fonts->Get(RequestOf(font.log, scale)) : nullptr;
  // A failure is not stored: the next call asks again.
  if (realized) {
    memo = realized;
    if (!identity) font.realizedScale = scale;
  }
  return realized;
}

text::RealizedFont* RealizeDcFont(const Dc& dc) {
  const Font* font = SelectedObject<Font>(dc.font);
  return font ? RealizeFont(*font) : nullptr;
}

void DrawRun(const Dc& dc, const Target& target, text::RealizedFont& font, const text::GlyphRun& run,
             const RECT* bound) {
  if (target.Scaled()) {
    DrawRunScaled(dc, target, font, run, bound);
    return;
  }
  // The parts of the clip inside the bound, one at most for each clip
  // rectangle: a clip has few, so they are kept on the stack unless there
  // are many.
  std::array<RECT, 16> few;
  // Declared out here because `visible` may point into either buffer until PaintText returns.
  std::vector<RECT> many;
  std::span<const RECT> visible = target.clip;
  if (bound) {
    RECT* parts = few.data();
    if (target.clip.size() > few.size()) {
      many.resize(target.clip.size());
      parts = many.data();
    }
    std::size_t kept = 0;
    // The clip is in surface coordinates, so the bound is converted before they are intersected.
    const Box b = target.ToSurface(BoxOf(*bound));
    for (const RECT& c : target.clip) {
      const Box r{std::max<std::int64_t>(b.left, c.left), std::max<std::int64_t>(b.top, c.top),
                  std::min<std::int64_t>(b.right, c.right), std::min<std::int64_t>(b.bottom, c.bottom)};
      if (r.Empty()) continue;
      // Inside a clip rectangle, so within LONG.
      parts[kept++] = {static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                       static_cast<LONG>(r.bottom)};
    }
    // With nothing kept this is an empty span, not the whole clip.
    visible = {parts, kept};
  }
  text::TextPaint paint;
  paint.ink = SolidPixel(target.mono, dc.textColor);
  // In other modes the background stays unset.
  if (dc.bkMode == OPAQUE) paint.background = SolidPixel(target.mono, dc.bkColor);
  paint.twoLevel = target.mono;
  // A copy, since the caller's run is const and stays in the context's coordinates.
  text::GlyphRun placed = run;
  placed.x += target.dx;
  placed.y += target.dy;
  text::PaintText(*target.surface, font, placed, paint, visible);
}

}  // namespace plat::gdi
