// The Wayland host on Weston nested in Xvfb, through a window of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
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
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    KeyEvent e{};
    if (in >> kind >> e.vk >> e.repeat >> e.time && (kind == "down" || kind == "up")) {
      e.down = kind == "down";
      events.push_back(e);
    }
  }
  return events;
}

// The client points of the left clicks the child printed.
std::vector<std::pair<long, long>> Clicks(const std::string& log) {
  std::vector<std::pair<long, long>> clicks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    long x = 0, y = 0;
    if (in >> kind >> x >> y && kind == "click") clicks.emplace_back(x, y);
  }
  return clicks;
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

// Also, at the end, the seat's pointer and keyboard are released (Weston's
// seat is of version 7), not only destroyed on our side.
TEST(WaylandHost, AHeldKeyRepeatsUntilReleasedWithTimesOnTheHostClock) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(WAYLAND_HOST_CHILD, {"WAYLAND_DEBUG=1"}));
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

  const std::string log = session.ProgramErrors();
  for (const char* device : {"wl_pointer@", "wl_keyboard@"}) {
    EXPECT_TRUE(std::regex_search(log, std::regex(std::string("-> ") + device + "\\d+\\.release\\(\\)")))
        << device;
  }
}

// The child's frame on the X screen: where its colour shows, and how many
// pixels show each of its two colours exactly.
struct Shown {
  int left = kScreenW, top = kScreenH, right = 0, bottom = 0;  // of the inner colour
  long inner = 0, edge = 0;
};

Shown FindFrame(const std::vector<std::uint32_t>& screen) {
  Shown shown;
  for (int i = 0; i < kScreenW * kScreenH; ++i) {
    if (screen[i] == 0x654321u) ++shown.edge;
    if (screen[i] != 0x123456u) continue;
    ++shown.inner;
    shown.left = std::min(shown.left, i % kScreenW);
    shown.right = std::max(shown.right, i % kScreenW + 1);
    shown.top = std::min(shown.top, i / kScreenW);
    shown.bottom = std::max(shown.bottom, i / kScreenW + 1);
  }
  return shown;
}

// The frame is drawn at the desktop's scale and shown one device pixel to
// one screen pixel (a resampled one would blur its one-pixel edge), and a
// click on its first and last screen pixel lands on its first and last
// logical pixel.
TEST(WaylandHost, DrawsAtTheDesktopsScaleOnePixelToOneAndMapsClicksBack) {
  struct Case {
    const char* what;
    int outputScale;
    std::vector<std::string> environment;
    int width, height;  // on the screen
  } cases[] = {
      {"output at 2x", 2, {}, 400, 200},
      {"SPINORA_SCALE on a plain output", 1, {"SPINORA_SCALE=2"}, 400, 200},
      {"SPINORA_SCALE at a fraction on an output at 2x", 2, {"SPINORA_SCALE=1.5"}, 300, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WestonSession session("desktop-shell.so", c.outputScale);
    ASSERT_TRUE(session.Ready()) << session.Error();
    ASSERT_TRUE(session.Launch(WAYLAND_HOST_CHILD, c.environment));
    // Weston draws its pointer into the picture: out of the way, in the far corner.
    session.MovePointer(kScreenW - 1, kScreenH - 1);
    Shown shown;
    for (const auto deadline = std::chrono::steady_clock::now() + 15s;
         shown.inner == 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      if (const auto screen = session.Grab(0, 0, kScreenW, kScreenH)) shown = FindFrame(*screen);
    }
    ASSERT_GT(shown.inner, 0) << session.ProgramErrors();
    EXPECT_EQ(shown.right - shown.left, c.width - 2);
    EXPECT_EQ(shown.bottom - shown.top, c.height - 2);
    EXPECT_EQ(shown.inner, static_cast<long>(c.width - 2) * (c.height - 2));
    EXPECT_EQ(shown.edge, 2L * (c.width + c.height) - 4);

    session.Click(shown.left - 1, shown.top - 1);
    session.Click(shown.right, shown.bottom);
    session.Key("Escape");
    ASSERT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
    const auto clicks = Clicks(session.ProgramErrors());
    EXPECT_EQ(clicks, (std::vector<std::pair<long, long>>{{0, 0}, {199, 99}})) << session.ProgramErrors();
  }
}

}  // namespace
