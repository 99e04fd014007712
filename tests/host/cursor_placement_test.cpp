// How big a theme's cursor is on the screen: XCURSOR_SIZE surface units,
// whichever of the theme's sizes it has, at every output scale.
#include <gtest/gtest.h>

#include "host/wayland/cursor_placement.h"

namespace {

using plat::host::wayland::PlaceCursor;

TEST(CursorPlacement, TheThemesImageTakesTheSizeAskedWhateverSizeItHas) {
  struct Case {
    const char* what;
    SIZE image;
    POINT hotSpot;
    int themeSize, outputScale;
    bool sized;
    int bufferScale;
    SIZE destination;
    POINT surfaceHotSpot;
  } cases[] = {
      // With a viewport: the image's nominal size maps to the size asked.
      {"the size asked at 2x", {64, 64}, {8, 6}, 32, 2, true, 1, {32, 32}, {4, 3}},
      {"a theme without 64 gives 48", {48, 48}, {6, 6}, 32, 2, true, 1, {32, 32}, {4, 4}},
      {"a theme without 24 gives 32", {32, 32}, {4, 4}, 24, 1, true, 1, {24, 24}, {3, 3}},
      {"an image wider than tall keeps its shape", {48, 24}, {0, 0}, 32, 1, true, 1, {32, 16}, {0, 0}},
      // Without a viewport: a buffer scale where the image is big enough
      // and falls on whole units, else the buffer as it is.
      {"exact at 2x", {64, 64}, {9, 7}, 32, 2, false, 2, {-1, -1}, {4, 3}},
      {"three quarters of the size is enough", {48, 48}, {6, 6}, 32, 2, false, 2, {-1, -1}, {3, 3}},
      {"one pixel less is not", {47, 47}, {6, 6}, 32, 2, false, 1, {-1, -1}, {6, 6}},
      {"odd size at 2x", {49, 49}, {6, 6}, 32, 2, false, 1, {-1, -1}, {6, 6}},
      {"plain output", {24, 24}, {3, 2}, 24, 1, false, 1, {-1, -1}, {3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto placed = PlaceCursor(c.image, c.hotSpot, c.themeSize, c.outputScale, c.sized);
    EXPECT_EQ(placed.bufferScale, c.bufferScale);
    EXPECT_EQ(placed.destination.cx, c.destination.cx);
    EXPECT_EQ(placed.destination.cy, c.destination.cy);
    EXPECT_EQ(placed.hotSpot.x, c.surfaceHotSpot.x);
    EXPECT_EQ(placed.hotSpot.y, c.surfaceHotSpot.y);
  }
}

}  // namespace
