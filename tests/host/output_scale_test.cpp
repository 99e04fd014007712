// Which scale the compositor shows a window at, from the outputs it is on or
// the compositor's preferred fractional scale, and the screen an output makes.
#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include "host/wayland/output_scale.h"

namespace {

using plat::host::wayland::CompositorScale;
using plat::host::wayland::ScaleOfSurface;
using plat::host::wayland::ScreenSizeOf;

// Scales are counted in 120ths, so 240 is twofold and 180 is one and a half. The flag tells
// whether the compositor's preference decided, which it does unless it is absent or 0.
TEST(OutputScale, AWindowTakesTheLargestScaleOfTheOutputsItIsOn) {
  struct Case {
    const char* what;
    // Whole scales, not output ids. With no output entered yet, the largest of all outputs serves.
    // Output scales below 1 count as 1, and nothing goes above 16, which is 1920 in 120ths.
    std::vector<std::int32_t> entered, outputs;
    std::optional<std::uint32_t> preferred;
    CompositorScale expected;
  } cases[] = {
      {"on the plain output of two", {1}, {1, 2}, {}, {120, false}},
      {"on the 2x output of two", {2}, {1, 2}, {}, {240, false}},
      {"across both", {1, 2}, {1, 2}, {}, {240, false}},
      {"across both, entered the other way round", {2, 1}, {2, 1}, {}, {240, false}},
      {"on none yet: the largest output", {}, {1, 2}, {}, {240, false}},
      {"on none yet, one output", {}, {3}, {}, {360, false}},
      {"no outputs at all", {}, {}, {}, {120, false}},
      {"an output that says 0", {0}, {0}, {}, {120, false}},
      {"an output that says less than 0", {-2}, {-2, 1}, {}, {120, false}},
      {"absurdly large: held at 16", {1000}, {1000}, {}, {16 * 120, false}},
      {"the compositor's preference wins over the outputs", {2}, {1, 2}, 180u, {180, true}},
      {"a preference below 1 is the compositor's to make", {1}, {1}, 90u, {90, true}},
      {"a preference of 0 is none", {2}, {2}, 0u, {240, false}},
      {"an absurd preference is held at 16", {1}, {1}, 100000u, {16 * 120, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScaleOfSurface(c.entered, c.outputs, c.preferred), c.expected);
  }
}

// The cursor over a window is drawn for the whole scale that gives at least
// as many pixels as the window's.
TEST(OutputScale, TheWholeScaleOfAFractionRoundsUp) {
  // 121 is barely over one and already needs 2, while 90 gives 1, since a whole scale cannot be
  // less.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{120, 1}, {121, 2}, {180, 2}, {240, 2}, {241, 3}, {90, 1}};
  for (const auto& [in120ths, whole] : cases) {
    SCOPED_TRACE(in120ths);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((CompositorScale{in120ths, true}.Whole()), whole);
  }
}

// Quarter turns of 90 and 270 swap the sides, mirrored or not. A half turn or a mirroring alone
// keeps them, and so does a value that the protocol does not define, such as 42.
TEST(OutputScale, ARotatedOutputSwapsWidthAndHeight) {
  const SIZE mode{1920, 1080};
  const std::pair<std::int32_t, SIZE> cases[] = {
      {WL_OUTPUT_TRANSFORM_NORMAL, {1920, 1080}},     {WL_OUTPUT_TRANSFORM_90, {1080, 1920}},
      {WL_OUTPUT_TRANSFORM_180, {1920, 1080}},        {WL_OUTPUT_TRANSFORM_270, {1080, 1920}},
      {WL_OUTPUT_TRANSFORM_FLIPPED, {1920, 1080}},    {WL_OUTPUT_TRANSFORM_FLIPPED_90, {1080, 1920}},
      {WL_OUTPUT_TRANSFORM_FLIPPED_180, {1920, 1080}}, {WL_OUTPUT_TRANSFORM_FLIPPED_270, {1080, 1920}},
      {42, {1920, 1080}},
  };
  for (const auto& [transform, size] : cases) {
    SCOPED_TRACE(transform);
    const SIZE screen = ScreenSizeOf(mode, transform);
    EXPECT_EQ(screen.cx, size.cx);
    EXPECT_EQ(screen.cy, size.cy);
  }
}

}  // namespace
