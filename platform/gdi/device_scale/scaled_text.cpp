/*
 * Draws a text run with a font realised at the target's scale while holding it to the logical
 * layout. The clip is worked out first, in device pixels, and an empty one ends the call before
 * any measuring. Pen positions are then found for every character and for the end of the run, and
 * their differences become the advances given to the text painter.
 */
#include "scaled_text.h"

#include <algorithm>
#include <vector>

#include "gdi/state.h"

namespace plat::gdi {

namespace {

// The logical pen advance of each character of `run`.
std::vector<std::int64_t> LogicalAdvances(text::RealizedFont& font, const text::GlyphRun& run) {
  std::vector<std::int64_t> advances(run.text.size());
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    if (run.advances.empty()) {
      advances[i] = font.GlyphFor(static_cast<char32_t>(run.text[i])).advance;
    } else {
      // Characters beyond the end of the given advances do not move the pen.
      advances[i] = i < run.advances.size() ? run.advances[i] : 0;
    }
  }
  return advances;
}

}  // namespace

void DrawRunScaled(const Dc& dc, const Target& target, text::RealizedFont& font, const text::GlyphRun& run,
                   const RECT* bound) {
  const Font* logical = SelectedObject<Font>(dc.font);
  text::RealizedFont* device = logical ? RealizeFont(*logical, target.scale) : nullptr;
  if (!device) return;
  const ScaleFactor& s = target.scale;

  std::vector<RECT> clip;
  for (const RECT& c : target.clip) {
    Box visible = BoxOf(c);
    // The bound is in the DC's coordinates and the clip in the surface's, so it is converted
    // before the two are intersected.
    if (bound) {
      const Box b = target.ToSurface(BoxOf(*bound));
      visible = {std::max(visible.left, b.left), std::max(visible.top, b.top), std::min(visible.right, b.right),
                 std::min(visible.bottom, b.bottom)};
    }
    if (visible.Empty()) continue;
    const Box d = DevicePixels(target, visible);
    if (d.Empty()) continue;
    // Within the surface, so within LONG.
    clip.push_back({static_cast<LONG>(d.left), static_cast<LONG>(d.top), static_cast<LONG>(d.right),
                    static_cast<LONG>(d.bottom)});
  }
  if (clip.empty()) return;

  // Explicit advances place each character at its scaled logical pen
  // position. The font's own advances are spread so that the run ends where
  // its logical width ends, keeping centred and clipped layouts in place.
  const std::int64_t x = run.x + target.dx, y = run.y + target.dy;
  const std::vector<std::int64_t> advances = LogicalAdvances(font, run);
  // One more than the characters: the last pen is the end of the run, which gives the last
  // character its step.
  std::vector<std::int64_t> pens(run.text.size() + 1);
  std::int64_t logicalPen = x;
  if (!run.advances.empty()) {
    for (std::size_t i = 0; i < advances.size(); ++i) {
      // Scaling the running total, not each advance, keeps rounding errors from adding up along
      // the run.
      pens[i] = s.ToDevice(logicalPen);
      logicalPen += advances[i];
    }
    pens.back() = s.ToDevice(logicalPen);
  } else {
    for (const std::int64_t a : advances) logicalPen += a;
    const std::int64_t left = s.ToDevice(x), span = s.ToDevice(logicalPen) - left;
    std::int64_t natural = 0;
    for (const wchar_t c : run.text) natural += device->GlyphFor(static_cast<char32_t>(c)).advance;
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      // Rounds pen * span / natural to the nearest pixel. With device advances 7, 8 and 10
      // (natural 25) and a span of 24, the pens fall at 0, 7 and 14 and the end at 24. A run with
      // no natural width puts every pen at the left edge.
      pens[i] = left + (natural > 0 ? (2 * pen * span + natural) / (2 * natural) : 0);
      pen += device->GlyphFor(static_cast<char32_t>(run.text[i])).advance;
    }
    pens.back() = left + span;
  }
  std::vector<INT> steps(run.text.size());
  for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = static_cast<INT>(pens[i + 1] - pens[i]);

  text::TextPaint paint;
  paint.ink = PixelFromColor(dc.textColor);
  if (dc.bkMode == OPAQUE) paint.background = PixelFromColor(dc.bkColor);
  text::GlyphRun placed = run;
  placed.x = pens.front();
  // Lines up baselines, not tops, since the device font's ascent need not be an exact multiple of
  // the logical one. At scale 2, y = 10 with ascent 12 puts the baseline at 44; a device ascent of
  // 23 then gives a top of 21.
  placed.y = s.ToDevice(y + font.Metrics().tmAscent) - device->Metrics().tmAscent;
  placed.advances = steps;
  text::PaintText(*target.surface, *device, placed, paint, clip);
}

}  // namespace plat::gdi
