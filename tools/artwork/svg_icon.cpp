// The application icon as SVG, for the icon theme's scalable size: the
// raster wheel's shapes and colours, with its per-pixel shading given as
// gradients.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "artwork.h"
#include "wheel_design.h"

namespace artwork {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The mask drops the top eight bits, so the result is always "#" and six digits, which with the
// terminator fills the eight bytes exactly.
std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Two decimals for lengths and gradient offsets alike, so an offset of 39 / 44 = 0.886 is written
// as 0.89.
std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

// Collects elements in paint order: SVG draws later elements over earlier ones, so the order of
// the Add calls decides what covers what. Circle and Line only build a string; nothing is drawn
// until it is passed to Add.
class Svg {
 public:
  void Add(const std::string& element) { body_ += "  " + element + "\n"; }
  std::string Circle(float cx, float cy, float r, const std::string& attributes) {
    return "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" " + attributes + "/>";
  }
  std::string Line(float x1, float y1, float x2, float y2, const std::string& attributes) {
    return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
           attributes + "/>";
  }
  // The viewBox equals the nominal width and height, so coordinates are in pixels of that size and
  // still scale to any other.
  std::string Text(int size) const {
    const std::string s = std::to_string(size);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " +
           s + " " + s + "\">\n" + body_ + "</svg>\n";
  }

 private:
  std::string body_;
};

std::string Stop(float offset, std::uint32_t rgb, float opacity = 1) {
  return "<stop offset=\"" + Num(offset) + "\" stop-color=\"" + Hex(rgb) + "\" stop-opacity=\"" + Num(opacity) +
         "\"/>";
}

}  // namespace

std::string AppIconSvg(int size) {
  using namespace wheel;
  // The raster icon's placement (DrawAppIcon) and the wheel's scale.
  const float c = size / 2.0f;
  // The wheel sits a little up and left to leave room for its shadow. For size 256: c = 128, cx =
  // cy = 124, radius = 115.2 and s = 2.304; the shadow then ends at about y = 250.7, inside the
  // picture.
  const float cx = c - size / 64.0f, cy = cx, radius = c - size / 20.0f;
  const float s = radius / 50.0f;
  // Angles run clockwise from the top, so x takes the sine and y, which grows downwards, subtracts
  // the cosine.
  auto at = [&](float r, float angle, float& x, float& y) {
    x = cx + std::sin(angle) * r;
    y = cy - std::cos(angle) * r;
  };
  // Light falls from the top left: a diagonal gradient stands in for the
  // raster's shading by direction from the centre.
  auto diagonal = [&](const std::string& id, std::uint32_t light, std::uint32_t dark) {
    // The coordinates are fractions of the filled shape's bounding box. A circle's edge crosses
    // the diagonal at about 0.15 and 0.85, so the two colours fall on the rim.
    return "<linearGradient id=\"" + id + "\" x1=\"0.15\" y1=\"0.15\" x2=\"0.85\" y2=\"0.85\">" + Stop(0, light) +
           Stop(1, dark) + "</linearGradient>";
  };

  Svg svg;
  svg.Add("<defs>");
  // Full strength up to radius - 1.5s, then fading to nothing at radius + 2.5s, the raster's ramp.
  // The circle that uses it must have that outer radius.
  svg.Add("<radialGradient id=\"shadow\">" + Stop((radius - 1.5f * s) / (radius + 2.5f * s), 0x000000, 0.45f) +
          Stop(1, 0x000000, 0) + "</radialGradient>");
  svg.Add(diagonal("rim", kRimWood, kDarkWood));
  svg.Add("<radialGradient id=\"track\">" + Stop((kTrackRadius - 5) / kTrackRadius, kTrackLight) +
          Stop(1, kTrackDark) + "</radialGradient>");
  // Given in picture coordinates because it paints a stroke: a bounding box ignores stroke width,
  // so box fractions would end the gradient at the ring's middle instead of its outer edge.
  svg.Add("<radialGradient id=\"recess\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) +
          "\" r=\"" + Num(kPocketOuter * s) + "\">" + Stop(kPocketInner / kPocketOuter, 0x000000, 0.2f) +
          Stop(1, 0x000000, 0) + "</radialGradient>");
  svg.Add(diagonal("cone", kLightWood, kWood));
  svg.Add("<radialGradient id=\"hub\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Num(cx - 2 * s) + "\" cy=\"" +
          Num(cy - 2 * s) + "\" r=\"" + Num(8 * s) + "\">" + Stop(0, kHubGold) + Stop(1, kDarkGold) +
          "</radialGradient>");
  // Box fractions again: the highlight lies 0.17 of the diameter, about a third of the radius, up
  // and left of the centre.
  svg.Add("<radialGradient id=\"ball\" fx=\"0.33\" fy=\"0.33\" r=\"0.62\">" + Stop(0, kBallLight) +
          Stop(1, kBallDark) + "</radialGradient>");
  svg.Add("</defs>");

  svg.Add(svg.Circle(cx + 1.5f * s, cy + 2.5f * s, radius + 2.5f * s, "fill=\"url(#shadow)\""));
  svg.Add(svg.Circle(cx, cy, radius, "fill=\"url(#rim)\""));
  // A stroke is centred on its circle, so width s at radius - 0.7s covers radius - 1.2s to radius
  // - 0.2s.
  svg.Add(svg.Circle(cx, cy, radius - 0.7f * s,
                     "fill=\"none\" stroke=\"" + Hex(kLipGold) + "\" stroke-opacity=\"0.8\" stroke-width=\"" +
                         Num(s) + "\""));
  svg.Add(svg.Circle(cx, cy, kTrackRadius * s, "fill=\"url(#track)\""));

  const float outer = kPocketOuter * s, inner = kPocketInner * s;
  const float step = 2 * kPi / kPockets;
  // Pockets are centred on multiples of step, so pocket 0 straddles the top. The outline runs
  // clockwise along the outer arc, inwards, and back along the inner arc, hence the opposite sweep
  // flags 1 and 0.
  for (int pocket = 0; pocket < kPockets; ++pocket) {
    float ox0, oy0, ox1, oy1, ix0, iy0, ix1, iy1;
    at(outer, (pocket - 0.5f) * step, ox0, oy0);
    at(outer, (pocket + 0.5f) * step, ox1, oy1);
    at(inner, (pocket + 0.5f) * step, ix1, iy1);
    at(inner, (pocket - 0.5f) * step, ix0, iy0);
    svg.Add("<path fill=\"" + Hex(PocketColor(pocket)) + "\" d=\"M" + Num(ox0) + " " + Num(oy0) + "A" + Num(outer) +
            " " + Num(outer) + " 0 0 1 " + Num(ox1) + " " + Num(oy1) + "L" + Num(ix1) + " " + Num(iy1) + "A" +
            Num(inner) + " " + Num(inner) + " 0 0 0 " + Num(ix0) + " " + Num(iy0) + "Z\"/>");
  }
  svg.Add(svg.Circle(cx, cy, (outer + inner) / 2,
                     "fill=\"none\" stroke=\"url(#recess)\" stroke-width=\"" + Num(outer - inner) + "\""));
  // A second loop, after the recess shading, keeps the frets from being covered by a neighbouring
  // pocket or darkened.
  for (int pocket = 0; pocket < kPockets; ++pocket) {
    float x0, y0, x1, y1;
    at(inner, (pocket + 0.5f) * step, x0, y0);
    at(outer, (pocket + 0.5f) * step, x1, y1);
    svg.Add(svg.Line(x0, y0, x1, y1,
                     "stroke=\"" + Hex(kFretGold) + "\" stroke-opacity=\"0.85\" stroke-width=\"" + Num(0.5f * s) +
                         "\""));
  }
  svg.Add(svg.Circle(cx, cy, outer, "fill=\"none\" stroke=\"" + Hex(kGold) + "\" stroke-width=\"" + Num(s) + "\""));
  svg.Add(svg.Circle(cx, cy, inner,
                     "fill=\"none\" stroke=\"" + Hex(kDarkGold) + "\" stroke-width=\"" + Num(1.2f * s) + "\""));
  svg.Add(svg.Circle(cx, cy, inner - 0.6f * s, "fill=\"url(#cone)\""));

  // Arms point at 45, 135, 225 and 315 degrees. The narrower gold line over the dark one leaves a
  // dark edge; half-widths are doubled because SVG takes the full stroke width.
  for (int arm = 0; arm < 4; ++arm) {
    float ex, ey;
    at(kArmLength * s, kPi / 4 + arm * kPi / 2, ex, ey);
    svg.Add(svg.Line(cx, cy, ex, ey,
                     "stroke=\"" + Hex(kDarkGold) + "\" stroke-linecap=\"round\" stroke-width=\"" +
                         Num(2 * kArmHalfWidth * s) + "\""));
    svg.Add(svg.Line(cx, cy, ex, ey,
                     "stroke=\"" + Hex(kGold) + "\" stroke-linecap=\"round\" stroke-width=\"" +
                         Num(2 * kArmInnerHalfWidth * s) + "\""));
    svg.Add(svg.Circle(ex, ey, kArmHalfWidth * s, "fill=\"" + Hex(kGold) + "\""));
  }
  svg.Add(svg.Circle(cx, cy, kHubRadius * s, "fill=\"url(#hub)\""));

  float bx, by;
  // Pocket 8 is centred 8 * 360 / 37, about 78 degrees, clockwise from the top.
  at(kBallOrbit * s, step * kBallPocket, bx, by);
  svg.Add(svg.Circle(bx, by, kBallRadius * s, "fill=\"url(#ball)\""));
  return svg.Text(size);
}

}  // namespace artwork
