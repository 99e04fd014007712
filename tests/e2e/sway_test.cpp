// The program on a compositor that draws frames (xdg-decoration): sway asks
// nothing of the window system's own frame, and none is drawn.
#include <gtest/gtest.h>

#include <thread>

#include "sway_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::SwaySession;

TEST(Sway, TheCompositorDrawsTheFrameAroundAClientSizedSurfaceAndItsCloseEndsTheProgram) {
  SwaySession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  spinora::testing::SwayWindow window;
  for (const auto deadline = std::chrono::steady_clock::now() + 15s;
       window.geometry != "620,190" && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    if (const auto tree = session.Swaymsg({"-t", "get_tree"})) {
      window = spinora::testing::FindSwayWindow(*tree, "org.spinora.Spinora");
    }
  }
  // sway's title bar and border, around a surface of exactly the client area:
  // no frame of the window system's in it.
  EXPECT_EQ(window.border, "\"normal\"");
  EXPECT_EQ(window.geometry, "620,190");
  // sway's close (its kill command) reaches the program as the close box's would.
  ASSERT_TRUE(session.Swaymsg({"[app_id=org.spinora.Spinora]", "kill"}));
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

}  // namespace
