// The program as a Wayland client of a real compositor, with no X display
// to fall back on: Weston nested in Xvfb, worked through Weston's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "weston_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::WestonSession;

constexpr int kLabelX = 132, kLabelY = 114, kLabelW = 480, kLabelH = 39;
constexpr int kButtonW = 36, kButtonH = 24;

using Point = spinora::testing::ScreenPoint;

// The top-left corner of number n's button in the window's client area.
Point ButtonCorner(int n) {
  static constexpr int kColumns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  if (n == 0) return {129, 54};
  return {kColumns[(n - 1) / 3], n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28};
}

// The table window on Weston's output, drawn at a whole-number scale.
struct Table {
  Point origin;
  int scale;
  // The screen pixel at client point (x, y).
  Point At(int x, int y) const { return {origin.x + x * scale, origin.y + y * scale}; }
  std::optional<std::vector<std::uint32_t>> Grab(const WestonSession& session, int x, int y, int w, int h) const {
    const Point p = At(x, y);
    return session.Grab(p.x, p.y, w * scale, h * scale);
  }
};

std::optional<Table> WaitForTable(const WestonSession& session, int scale, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto screen = session.Grab(0, 0, session.Width(), session.Height())) {
      if (const auto origin = spinora::testing::FindTable(*screen, session.Width(), session.Height(), scale)) {
        return Table{*origin, scale};
      }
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

// Clicks 1, 2, 3 and 4, sees the suggestion in the label and the marker on
// 10, and ends the program with Escape.
void ClickForASuggestionAndEnd(WestonSession& session, int scale) {
  const auto table = WaitForTable(session, scale, 15s);
  ASSERT_TRUE(table) << "no table window on the compositor's output\n" << session.ProgramErrors();
  const auto label = table->Grab(session, kLabelX, kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(label);
  EXPECT_EQ(GreenTextPixels(*label), 0);
  const Point ten = ButtonCorner(10);
  const auto button10 = table->Grab(session, ten.x, ten.y, kButtonW, kButtonH);
  ASSERT_TRUE(button10);

  for (int n : {1, 2, 3, 4}) {
    const Point c = ButtonCorner(n);
    const Point centre = table->At(c.x + kButtonW / 2, c.y + kButtonH / 2);
    session.Click(centre.x, centre.y);
  }
  bool suggestion = false, marker = false;
  for (const auto deadline = std::chrono::steady_clock::now() + 5s;
       !(suggestion && marker) && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    const auto nowLabel = table->Grab(session, kLabelX, kLabelY, kLabelW, kLabelH);
    const auto now10 = table->Grab(session, ten.x, ten.y, kButtonW, kButtonH);
    suggestion = nowLabel && GreenTextPixels(*nowLabel) > 20 * scale * scale;
    marker = now10 && *now10 != *button10;
  }
  EXPECT_TRUE(suggestion);
  EXPECT_TRUE(marker);

  session.Key("Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
}

TEST(Wayland, ClicksOnTheNumbersShowASuggestionAndEscapeEndsWithStatusZero) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  ClickForASuggestionAndEnd(session, 1);
}

// The output's scale alone makes the window twice as large, and the clicks
// still land on the numbers under the pointer.
TEST(Wayland, OnAnOutputAtTwiceTheScaleTheTableIsDrawnTwiceAsLargeAndWorks) {
  WestonSession session("kiosk-shell.so", 2, 1280, 800);
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  ClickForASuggestionAndEnd(session, 2);
}

TEST(Wayland, WhenTheCompositorGoesItSaysSoInOneLineAndExitsWithStatusOne) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  ASSERT_TRUE(WaitForTable(session, 1, 15s)) << session.ProgramErrors();
  session.KillCompositor();
  EXPECT_EQ(session.WaitForExit(5s), 1);
  const std::string errors = session.ProgramErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.rfind("spinora: ", 0), 0u) << errors;
}

}  // namespace

// Weston draws no frames and offers no server-side decorations: the window
// system draws the classic frame around the table, 3 pixels of dialog frame
// and a 19-pixel caption above the client area, whose position FindTable
// gives.
constexpr int kFrameEdge = 3, kCaptionBottom = 22;
constexpr int kClientW = 620;
constexpr std::uint32_t kActiveCaption = 0x99B4D1;  // the system colour's default, 0x00RRGGBB

// Pixels of `colour`, give or take the compositor's rounding of a step per channel.
int Count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [colour](std::uint32_t p) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF)) > 2) return false;
    }
    return true;
  }));
}

// The caption bar's row through its middle, from the frame's left edge to its right.
std::optional<std::vector<std::uint32_t>> CaptionRow(const WestonSession& session, const Table& table) {
  return session.Grab(table.origin.x - kFrameEdge, table.origin.y - kCaptionBottom + 12, kClientW + 2 * kFrameEdge, 1);
}

// The caption bar's middle on the screen, over neither the title nor the boxes.
Point CaptionSpot(const Table& table) { return {table.origin.x + 400, table.origin.y - kCaptionBottom + 10}; }

// The close box's centre on the screen.
Point CloseBox(const Table& table) { return {table.origin.x + kClientW - 2 - 8, table.origin.y - kCaptionBottom + 12}; }

TEST(WaylandFrame, WhereTheCompositorDrawsNoFrameTheWindowHasACaptionWithTitleAndCloseBox) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const auto table = WaitForTable(session, 1, 15s);
  ASSERT_TRUE(table) << session.ProgramErrors();
  const auto row = CaptionRow(session, *table);
  ASSERT_TRUE(row);
  // Caption colour across most of the bar; the title "Spinora" in dark ink at its left.
  EXPECT_GT(Count(*row, kActiveCaption), 400);
  const auto title = session.Grab(table->origin.x, table->origin.y - kCaptionBottom + 3, 80, 18);
  ASSERT_TRUE(title);
  EXPECT_GT(std::count_if(title->begin(), title->end(), [](std::uint32_t p) { return (p & 0xFFFFFF) < 0x404040; }),
            30);
  // The close box: a light face with a dark cross in its middle.
  const Point close = CloseBox(*table);
  const auto box = session.Grab(close.x - 8, close.y - 7, 16, 14);
  ASSERT_TRUE(box);
  EXPECT_GT(Count(*box, 0xF0F0F0), 60);
  EXPECT_GT(Count(*box, 0x000000), 14);
  session.Key("Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
}

TEST(WaylandFrame, ADragOnTheCaptionMovesTheWindowAndTheCloseBoxEndsTheProgramWithStatusZero) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const auto before = WaitForTable(session, 1, 15s);
  ASSERT_TRUE(before) << session.ProgramErrors();
  // Towards the middle of the output, whichever way that is from where the window opened.
  const int dx = before->origin.x > session.Width() / 2 - kClientW / 2 ? -60 : 60;
  const int dy = before->origin.y > session.Height() / 2 ? -40 : 40;
  const Point grip = CaptionSpot(*before);
  session.MovePointer(grip.x, grip.y);
  session.Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 4; ++step) {
    session.Xdotool({"mousemove", std::to_string(grip.x + dx * step / 4), std::to_string(grip.y + dy * step / 4)});
    std::this_thread::sleep_for(50ms);
  }
  session.Xdotool({"mouseup", "1"});
  std::optional<Table> after;
  for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    after = WaitForTable(session, 1, 5s);
    if (after && after->origin.x == before->origin.x + dx && after->origin.y == before->origin.y + dy) break;
  }
  ASSERT_TRUE(after) << session.ProgramErrors();
  EXPECT_EQ(after->origin.x, before->origin.x + dx);
  EXPECT_EQ(after->origin.y, before->origin.y + dy);

  const Point close = CloseBox(*after);
  session.Click(close.x, close.y);
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
}
