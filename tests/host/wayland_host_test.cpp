// The Wayland host on Weston nested in Xvfb, through a window of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "weston_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::WestonSession;

constexpr int kScreenW = 1024, kScreenH = 720;

struct KeyEvent {
  bool down;
  unsigned vk;
  bool repeat;
  unsigned time;
};

std::vector<KeyEvent> KeyEvents(const std::string& log) {
  std::vector<KeyEvent> events;
  std::istringstream in(log);
  std::string kind;
  KeyEvent e{};
  while (in >> kind >> e.vk >> e.repeat >> e.time) {
    e.down = kind == "down";
    events.push_back(e);
  }
  return events;
}

// Clicks into the child's window once it shows its colour.
bool ClickIntoWindow(WestonSession& session) {
  for (const auto deadline = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    const auto screen = session.Grab(0, 0, kScreenW, kScreenH);
    if (!screen) continue;
    const auto at = std::find(screen->begin(), screen->end(), 0x123456u);
    if (at == screen->end()) continue;
    const int index = static_cast<int>(at - screen->begin());
    session.Click(index % kScreenW + 20, index / kScreenW + 20);
    return true;
  }
  return false;
}

TEST(WaylandHost, AHeldKeyRepeatsUntilReleasedWithTimesOnTheHostClock) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(WAYLAND_HOST_CHILD));
  ASSERT_TRUE(ClickIntoWindow(session)) << session.ProgramErrors();
  session.Xdotool({"keydown", "x"});
  std::this_thread::sleep_for(1500ms);
  session.Xdotool({"keyup", "x"});
  std::this_thread::sleep_for(300ms);
  session.Key("Escape");
  ASSERT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();

  std::vector<KeyEvent> x;
  for (const KeyEvent& e : KeyEvents(session.ProgramErrors())) {
    if (e.vk == 'X') x.push_back(e);
  }
  ASSERT_GE(x.size(), 4u) << session.ProgramErrors();
  EXPECT_TRUE(x.front().down && !x.front().repeat);
  EXPECT_TRUE(!x.back().down);
  const auto repeats = std::count_if(x.begin(), x.end(), [](const KeyEvent& e) { return e.down && e.repeat; });
  EXPECT_EQ(repeats, static_cast<long>(x.size()) - 2) << "only repeats between the press and the release";
  EXPECT_GE(repeats, 2);
  // The first repeat comes after the seat's delay, not at once.
  EXPECT_GE(x[1].time - x[0].time, 100u);
  EXPECT_LE(x.back().time - x.front().time, 3000u);
}

}  // namespace
