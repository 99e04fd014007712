// Where a window's frames at the program's scale lie on a Wayland surface,
// and which client point a pointer on that surface is over.
#include <gtest/gtest.h>

#include "host/wayland/surface_layout.h"

namespace {

using plat::ScaleFactor;
using plat::host::wayland::ClientPointAt;
using plat::host::wayland::CompositorScale;
using plat::host::wayland::LayOut;

// Logical client size used by each case. The height is what exposes rounding: 190 at 1.5 is 285,
// an odd number, and at 1.25 it is 237.5, which the cases expect as 238.
constexpr SIZE kTable{620, 190};

// A whole output scale in 120ths, so 2 becomes 240. A negative scale is held at 0, since the cast
// to unsigned would turn it into a huge one.
CompositorScale Whole(int scale) { return {static_cast<std::uint32_t>(scale < 0 ? 0 : scale * 120), false}; }
CompositorScale Fraction(std::uint32_t in120ths) { return {in120ths, true}; }

// The buffer is the table times the program's scale, and the surface is that buffer divided by the
// output's scale. A buffer scale of 2 needs even buffer sides. For 930x285 on a 2x output the
// viewport therefore sets 465x143 (142.5 rounded up) at buffer scale 1, and without viewports the
// surface stays as large as the buffer.
TEST(SurfaceLayout, FramesLieOnOutputPixelsOneForOne) {
  struct Case {
    const char* what;
    double scale;
    int outputScale;
    bool canViewport;
    SIZE buffer, surface;
    int bufferScale;
    bool viewport;
  } cases[] = {
      {"plain output", 1, 1, true, {620, 190}, {620, 190}, 1, false},
      {"scaled program on a plain output", 2, 1, true, {1240, 380}, {1240, 380}, 1, false},
      {"program at the output's scale", 2, 2, true, {1240, 380}, {620, 190}, 2, false},
      {"whole-pixel frame at another scale", 1, 2, false, {620, 190}, {310, 95}, 2, false},
      {"odd frame on a scaled output", 1.5, 2, true, {930, 285}, {465, 143}, 1, true},
      {"odd frame, no viewports", 1.5, 2, false, {930, 285}, {930, 285}, 1, false},
      {"triple output", 3, 3, true, {1860, 570}, {620, 190}, 3, false},
      {"compositor that says scale 0", 1, 0, true, {620, 190}, {620, 190}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto layout = LayOut(kTable, ScaleFactor::FromValue(c.scale), Whole(c.outputScale), c.canViewport);
    EXPECT_EQ(layout.buffer.cx, c.buffer.cx);
    EXPECT_EQ(layout.buffer.cy, c.buffer.cy);
    EXPECT_EQ(layout.surface.cx, c.surface.cx);
    EXPECT_EQ(layout.surface.cy, c.surface.cy);
    EXPECT_EQ(layout.bufferScale, c.bufferScale);
    EXPECT_EQ(layout.viewport, c.viewport);
  }
}

// At the compositor's fractional scale the frame, drawn at the nearest
// quarter, lies on the surface through the viewport at buffer scale 1, one
// frame pixel to one output pixel: the surface is the frame divided by the
// compositor's scale, rounded.
TEST(SurfaceLayout, AFractionalScaleIsMetThroughTheViewportAtBufferScaleOne) {
  struct Case {
    const char* what;
    double scale;  // the program's, the fraction rounded to a quarter
    // 120 stands for scale 1. With 121 the surface is 620 * 120 / 121 = 614.9, so 615 wide, and
    // 188.4, so 188 high.
    std::uint32_t in120ths;
    bool canViewport;
    SIZE buffer, surface;
    // False where frame and surface have the same size, as at exactly 1, or where the compositor
    // offers no viewports.
    bool viewport;
  } cases[] = {
      {"150%", 1.5, 180, true, {930, 285}, {620, 190}, true},
      {"125%", 1.25, 150, true, {775, 238}, {620, 190}, true},
      {"175%", 1.75, 210, true, {1085, 333}, {620, 190}, true},
      {"one step past 1", 1, 121, true, {620, 190}, {615, 188}, true},
      {"140%, drawn at 150%: a little larger, sharp", 1.5, 168, true, {930, 285}, {664, 204}, true},
      {"exactly 1", 1, 120, true, {620, 190}, {620, 190}, false},
      {"exactly 2", 2, 240, true, {1240, 380}, {620, 190}, true},
      {"no viewports: one pixel to one unit", 1.5, 180, false, {930, 285}, {930, 285}, false},
      {"a program scale of its own (SPINORA_SCALE=2) at 150%", 2, 180, true, {1240, 380}, {827, 253}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto layout = LayOut(kTable, ScaleFactor::FromValue(c.scale), Fraction(c.in120ths), c.canViewport);
    EXPECT_EQ(layout.buffer.cx, c.buffer.cx);
    EXPECT_EQ(layout.buffer.cy, c.buffer.cy);
    EXPECT_EQ(layout.surface.cx, c.surface.cx);
    EXPECT_EQ(layout.surface.cy, c.surface.cy);
    // Holds even at exactly 2, where a whole output scale would have given buffer scale 2.
    EXPECT_EQ(layout.bufferScale, 1);
    EXPECT_EQ(layout.viewport, c.viewport);
  }
}

// Every device pixel of the frame, reached through the surface point at its
// centre, names the logical pixel that was drawn there.
TEST(SurfaceLayout, EveryDevicePixelMapsBackToTheLogicalPixelDrawnOnIt) {
  const std::pair<double, CompositorScale> cases[] = {
      {1.0, Whole(1)}, {2.0, Whole(1)},      {2.0, Whole(2)},      {1.5, Whole(2)},
      {1.25, Whole(1)}, {3.0, Whole(3)},     {1.5, Fraction(180)}, {1.25, Fraction(150)},
      {1.5, Fraction(168)}, {1.0, Fraction(121)}};
  for (const auto& [scale, compositor] : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << compositor.in120ths << "/120"
                                    << (compositor.fractional ? " (fractional)" : ""));
    const ScaleFactor s = ScaleFactor::FromValue(scale);
    const auto layout = LayOut(kTable, s, compositor, true);
    // The 0.5 makes the whole product floating point, so nothing is truncated: device pixel 1 of
    // 1240 on a surface 620 wide has its centre at 0.75.
    const auto centre = [](LONG d, LONG surface, LONG buffer) { return (d + 0.5) * surface / buffer; };
    // A logical pixel owns the device pixels from its own start up to, but not including, the
    // start of the next. At scale 2, logical pixel 3 owns 6 and 7.
    const auto drawnOn = [&](LONG logical, LONG d) { return s.ToDevice(logical) <= d && d < s.ToDevice(logical + 1); };
    int wrong = 0;
    for (LONG d = 0; d < layout.buffer.cx; ++d) {
      // One loop covers both axes: each frame here is wider than it is high, so the wrapped index
      // meets every row as well as every column.
      const LONG row = d % layout.buffer.cy;
      const POINT p = ClientPointAt(layout, s, centre(d, layout.surface.cx, layout.buffer.cx),
                                    centre(row, layout.surface.cy, layout.buffer.cy));
      if (!drawnOn(p.x, d) || !drawnOn(p.y, row)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Points must be rounded down, not towards zero: -0.25 cut to 0 would count as a hit on the first
// column. At the far side 620 and 190 are the first column and row past the client area.
TEST(SurfaceLayout, PointsOutsideTheSurfaceStayOutsideTheClientArea) {
  const ScaleFactor s = ScaleFactor::FromValue(2);
  const auto layout = LayOut(kTable, s, Whole(2), true);
  const POINT before = ClientPointAt(layout, s, -0.25, -3);
  EXPECT_EQ(before.x, -1);
  EXPECT_EQ(before.y, -3);
  const POINT after = ClientPointAt(layout, s, 620, 190.5);
  EXPECT_EQ(after.x, 620);
  EXPECT_EQ(after.y, 190);
}

}  // namespace
