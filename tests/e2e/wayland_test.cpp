// The program as a Wayland client of a real compositor, with no X display
// to fall back on: Weston nested in Xvfb, worked through Weston's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "weston_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::WestonSession;

constexpr int kScreenW = 1024, kScreenH = 720;  // Weston's output
constexpr int kLabelX = 132, kLabelY = 114, kLabelW = 480, kLabelH = 39;
constexpr int kButtonW = 36, kButtonH = 24;

using Point = spinora::testing::ScreenPoint;

// The top-left corner of number n's button in the window's client area.
Point ButtonCorner(int n) {
  static constexpr int kColumns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  if (n == 0) return {129, 54};
  return {kColumns[(n - 1) / 3], n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28};
}

std::optional<Point> WaitForTable(const WestonSession& session, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto screen = session.Grab(0, 0, kScreenW, kScreenH)) {
      if (const auto origin = spinora::testing::FindTable(*screen, kScreenW, kScreenH)) return origin;
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

// Pixels of the label's dark green text, anti-aliased onto its light ground.
int GreenTextPixels(const std::vector<std::uint32_t>& pixels) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return g > r + 30 && g > b + 30;
  }));
}

TEST(Wayland, ClicksOnTheNumbersShowASuggestionAndEscapeEndsWithStatusZero) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const auto origin = WaitForTable(session, 15s);
  ASSERT_TRUE(origin) << "no table window on the compositor's output\n" << session.ProgramErrors();
  const auto label = session.Grab(origin->x + kLabelX, origin->y + kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(label);
  EXPECT_EQ(GreenTextPixels(*label), 0);
  const Point ten = ButtonCorner(10);
  const auto button10 = session.Grab(origin->x + ten.x, origin->y + ten.y, kButtonW, kButtonH);
  ASSERT_TRUE(button10);

  for (int n : {1, 2, 3, 4}) {
    const Point c = ButtonCorner(n);
    session.Click(origin->x + c.x + kButtonW / 2, origin->y + c.y + kButtonH / 2);
  }
  // The suggestion in the label, and the marker on 10.
  bool suggestion = false, marker = false;
  for (const auto deadline = std::chrono::steady_clock::now() + 5s;
       !(suggestion && marker) && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    const auto nowLabel = session.Grab(origin->x + kLabelX, origin->y + kLabelY, kLabelW, kLabelH);
    const auto now10 = session.Grab(origin->x + ten.x, origin->y + ten.y, kButtonW, kButtonH);
    suggestion = nowLabel && GreenTextPixels(*nowLabel) > 20;
    marker = now10 && *now10 != *button10;
  }
  EXPECT_TRUE(suggestion);
  EXPECT_TRUE(marker);

  session.Key("Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
}

TEST(Wayland, WhenTheCompositorGoesItSaysSoInOneLineAndExitsWithStatusOne) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  ASSERT_TRUE(WaitForTable(session, 15s)) << session.ProgramErrors();
  session.KillCompositor();
  EXPECT_EQ(session.WaitForExit(5s), 1);
  const std::string errors = session.ProgramErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.rfind("spinora: ", 0), 0u) << errors;
}

}  // namespace
