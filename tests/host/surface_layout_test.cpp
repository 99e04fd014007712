// Where a window's frames at the program's scale lie on a Wayland surface,
// and which client point a pointer on that surface is over.
#include <gtest/gtest.h>

#include "host/wayland/surface_layout.h"

namespace {

using plat::ScaleFactor;
using plat::host::wayland::ClientPointAt;
using plat::host::wayland::LayOut;

constexpr SIZE kTable{620, 190};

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
    const auto layout = LayOut(kTable, ScaleFactor::FromValue(c.scale), c.outputScale, c.canViewport);
    EXPECT_EQ(layout.buffer.cx, c.buffer.cx);
    EXPECT_EQ(layout.buffer.cy, c.buffer.cy);
    EXPECT_EQ(layout.surface.cx, c.surface.cx);
    EXPECT_EQ(layout.surface.cy, c.surface.cy);
    EXPECT_EQ(layout.bufferScale, c.bufferScale);
    EXPECT_EQ(layout.viewport, c.viewport);
  }
}

// Every device pixel of the frame, reached through the surface point at its
// centre, names the logical pixel that was drawn there.
TEST(SurfaceLayout, EveryDevicePixelMapsBackToTheLogicalPixelDrawnOnIt) {
  for (const auto& [scale, outputScale] : {std::pair{1.0, 1}, {2.0, 1}, {2.0, 2}, {1.5, 2}, {1.25, 1}, {3.0, 3}}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale << " on output scale " << outputScale);
    const ScaleFactor s = ScaleFactor::FromValue(scale);
    const auto layout = LayOut(kTable, s, outputScale, true);
    const auto centre = [](LONG d, LONG surface, LONG buffer) { return (d + 0.5) * surface / buffer; };
    const auto drawnOn = [&](LONG logical, LONG d) { return s.ToDevice(logical) <= d && d < s.ToDevice(logical + 1); };
    int wrong = 0;
    for (LONG d = 0; d < layout.buffer.cx; ++d) {
      const LONG row = d % layout.buffer.cy;
      const POINT p = ClientPointAt(layout, s, centre(d, layout.surface.cx, layout.buffer.cx),
                                    centre(row, layout.surface.cy, layout.buffer.cy));
      if (!drawnOn(p.x, d) || !drawnOn(p.y, row)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SurfaceLayout, PointsOutsideTheSurfaceStayOutsideTheClientArea) {
  const ScaleFactor s = ScaleFactor::FromValue(2);
  const auto layout = LayOut(kTable, s, 2, true);
  const POINT before = ClientPointAt(layout, s, -0.25, -3);
  EXPECT_EQ(before.x, -1);
  EXPECT_EQ(before.y, -3);
  const POINT after = ClientPointAt(layout, s, 620, 190.5);
  EXPECT_EQ(after.x, 620);
  EXPECT_EQ(after.y, 190);
}

}  // namespace
