// The program when its desktop fails it: the display or the window taken
// away, no usable fonts, a video driver that shows nothing. Each case ends in
// one line on stderr and status 1, in bounded time, or goes on as designed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::DesktopSession;

struct Ending {
  std::optional<int> status;  // nullopt: still running after the bound
  std::string errors;         // what it wrote on stderr
};

Ending WaitForEnd(DesktopSession& session, std::chrono::milliseconds bound) {
  Ending ending;
  ending.status = session.WaitForExit(bound);
  ending.errors = session.ErrorOutput();
  return ending;
}

// The program's whole stderr is `line` and a newline.
void ExpectOneLine(const Ending& ending, const std::string& line) {
  EXPECT_EQ(ending.status, 1);
  EXPECT_EQ(ending.errors, "spinora: " + line + "\n");
}

TEST(LostDesktop, KilledConnectionEndedServerOrDestroyedWindowEndsWithOneLineWithinASecond) {
  struct Case {
    const char* what;
    std::function<void(DesktopSession&, ::Window)> cut;
    const char* line;
  };
  const Case cases[] = {
      {"connection killed",
       [](DesktopSession& s, ::Window w) { s.Xdotool({"windowkill", std::to_string(w)}); },
       "lost the connection to the display"},
      {"server ended", [](DesktopSession& s, ::Window) { s.StopServer(); }, "lost the connection to the display"},
      {"window destroyed", [](DesktopSession& s, ::Window w) { s.DestroyWindow(w); },
       "another program destroyed the window"},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run + 1));
      DesktopSession session;
      ASSERT_TRUE(session.Ready()) << session.Error();
      ASSERT_TRUE(session.Launch(SPINORA_PATH));
      const ::Window window = session.WaitForWindow("Spinora", 10s);
      ASSERT_NE(window, 0u);
      // Idle in its wait, as a program usually is when this happens.
      ASSERT_TRUE(session.Grab(window, 0, 0, 620, 190));
      c.cut(session, window);
      ExpectOneLine(WaitForEnd(session, 1s), c.line);
    }
  }
}

}  // namespace
