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
  // sway may show the window before it has taken the window's request for
  // its decorations: the tree is read until both have settled.
  for (const auto deadline = std::chrono::steady_clock::now() + 15s;
       (window.content != "620,190" || window.border != "\"normal\"") && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    if (const auto tree = session.Swaymsg({"-t", "get_tree"})) {
      window = spinora::testing::FindSwayWindow(*tree, "org.spinora.Spinora");
    }
  }
  // sway's title bar and border, around a surface of exactly the client area:
  // no frame of the window system's in it.
  EXPECT_EQ(window.border, "\"normal\"") << session.ProgramErrors();
  EXPECT_EQ(window.content, "620,190");
  // Told to draw its own (sway's "border csd" answers the window's request
  // for decorations with client-side), the window system frames the same
  // client area: 3 pixels around it and a 19-pixel caption above.
  ASSERT_TRUE(session.Swaymsg({"[app_id=org.spinora.Spinora]", "border", "csd"}));
  for (const auto deadline = std::chrono::steady_clock::now() + 10s;
       (window.content != "626,215" || window.border != "\"csd\"") && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    if (const auto tree = session.Swaymsg({"-t", "get_tree"})) {
      window = spinora::testing::FindSwayWindow(*tree, "org.spinora.Spinora");
    }
  }
  EXPECT_EQ(window.border, "\"csd\"");
  EXPECT_EQ(window.content, "626,215");
  // sway's close (its kill command) reaches the program as the close box's would.
  ASSERT_TRUE(session.Swaymsg({"[app_id=org.spinora.Spinora]", "kill"}));
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
}

}  // namespace
