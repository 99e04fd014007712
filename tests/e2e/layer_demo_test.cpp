// The platform layer's demo on a real X display, worked with xdotool.
#include <gtest/gtest.h>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::DesktopSession;

// The demo dialog in pixels (dialog units 6 x 13): the label at (15, 114)
// 270 x 39 and the button "One" centred at (45, 27).
constexpr int kLabelX = 15, kLabelY = 114, kLabelW = 270, kLabelH = 39;

TEST(LayerDemo, AClickOnTheDesktopReachesTheButtonAndEscapeEndsTheProgram) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(LAYER_DEMO_PATH));
  const ::Window window = session.WaitForWindow("Window system test", 10s);
  ASSERT_NE(window, 0u);
  const auto before = session.Grab(window, kLabelX, kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(before);

  session.Click(window, 45, 27);
  EXPECT_TRUE(session.WaitForChange(window, kLabelX, kLabelY, kLabelW, kLabelH, *before, 5s));

  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

}  // namespace
