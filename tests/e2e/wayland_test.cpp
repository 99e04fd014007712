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
  for (;;) {
    if (const auto screen = session.Grab(0, 0, session.Width(), session.Height())) {
      if (const auto origin = spinora::testing::FindTable(*screen, session.Width(), session.Height(), scale)) {
        return Table{*origin, scale};
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

// Pixels of the label's dark green text, anti-aliased onto its light ground.
int GreenTextPixels(const std::vector<std::uint32_t>& pixels) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return g > r + 30 && g > b + 30;
  }));
}

// Clicks 1, 2, 3 and 4 on the table, and sees the suggestion in the label
// and the marker on 10.
void ClickForASuggestion(WestonSession& session, const std::optional<Table>& table) {
  ASSERT_TRUE(table) << "no table window on the compositor's output\n" << session.ProgramErrors();
  const int scale = table->scale;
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
}

// The same, then ends the program with Escape.
void ClickForASuggestionAndEnd(WestonSession& session, int scale) {
  ClickForASuggestion(session, WaitForTable(session, scale, 15s));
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

// Weston with two outputs side by side, the left at scale 1 and the right at
// scale 2; its desktop shell moves a window with Super and a drag. Moved
// onto the right output the window is drawn anew at twice the scale, the
// clicks land where they should there, and moved back it is drawn at 1x again.
TEST(Wayland, MovedToAnOutputAtTwiceTheScaleTheTableIsDrawnThereAtTwiceTheScaleAndBack) {
  constexpr int kOutputW = 1600, kOutputH = 800;
  WestonSession session(WestonSession::TwoOutputs{kOutputW, kOutputH});
  ASSERT_TRUE(session.Ready()) << session.Error();
  // Weston opens a window on the output under the pointer.
  session.MovePointer(kOutputW / 2, kOutputH / 2);
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const auto plain = WaitForTable(session, 1, 15s);
  ASSERT_TRUE(plain) << "no table window at 1x\n" << session.ProgramErrors();
  ASSERT_LT(plain->origin.x + 620, kOutputW) << "the window opened beyond the plain output";

  // Weston follows a drag only within the X window of the output it began
  // on: each move is one drag up to the other output's edge, where the
  // window lies on both, and one within the other output's window.
  const Point grip = plain->At(8, 8);
  // Up near the top too: the right output is half as high in its own units.
  session.Drag(grip.x, grip.y, kOutputW - 10, 68, true);
  const auto across = WaitForTable(session, 2, 15s);
  ASSERT_TRUE(across) << "no table window at 2x when on both outputs\n" << session.ProgramErrors();
  const Point onRight = across->At(60, 8);
  ASSERT_GT(onRight.x, kOutputW);
  session.Drag(onRight.x, onRight.y, onRight.x + 200, onRight.y, true);
  std::optional<Table> doubled;
  for (const auto deadline = std::chrono::steady_clock::now() + 15s;
       !(doubled && doubled->origin.x >= kOutputW) && std::chrono::steady_clock::now() < deadline;) {
    doubled = WaitForTable(session, 2, 1s);
  }
  ASSERT_TRUE(doubled && doubled->origin.x >= kOutputW) << "the table is not on the right output alone\n"
                                                        << session.ProgramErrors();
  ClickForASuggestion(session, doubled);

  const Point back = doubled->At(8, 8);
  session.Drag(back.x, back.y, kOutputW + 1, back.y, true);
  session.Drag(kOutputW - 3, 68, 300, 68, true);
  const auto again = WaitForTable(session, 1, 15s);
  ASSERT_TRUE(again) << "no table window at 1x after the move back\n" << session.ProgramErrors();
  EXPECT_LT(again->origin.x + 620, kOutputW);
  session.Key("Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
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

// Each combination of the two displays the session may name, and the
// variable that chooses between them, with Weston nested in Xvfb: both are
// there to be chosen. A window on X is an X window with the program's title;
// one on Wayland is none, its pixels shown by Weston.
TEST(Wayland, TheDisplayIsWaylandFirstUnlessSpinoraBackendSaysOtherwise) {
  WestonSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  const std::string x = "DISPLAY=" + session.XDisplay();
  enum Server { kWayland, kX11 };
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    Server expected;
  } cases[] = {
      {"both set", {x}, kWayland},
      {"only WAYLAND_DISPLAY", {}, kWayland},
      {"only DISPLAY", {x, "WAYLAND_DISPLAY"}, kX11},
      {"both, SPINORA_BACKEND=x11", {x, "SPINORA_BACKEND=x11"}, kX11},
      {"both, SPINORA_BACKEND=wayland", {x, "SPINORA_BACKEND=wayland"}, kWayland},
      {"both, SPINORA_BACKEND=X11,wayland in any case", {x, "SPINORA_BACKEND=X11,wayland"}, kX11},
      {"both, SPINORA_BACKEND empty", {x, "SPINORA_BACKEND="}, kWayland},
      {"only DISPLAY, SPINORA_BACKEND=wayland: what there is", {x, "WAYLAND_DISPLAY", "SPINORA_BACKEND=wayland"}, kX11},
      {"only WAYLAND_DISPLAY, SPINORA_BACKEND=x11: what there is", {"SPINORA_BACKEND=x11"}, kWayland},
      {"a compositor that does not answer, and DISPLAY", {x, "WAYLAND_DISPLAY=nobody-listens"}, kX11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a window manager, a program on X takes the keyboard focus
    // itself and leaves none when it goes, and Weston, having lost it, drops
    // its own keyboard focus. The keys go to the window under the pointer
    // again, Weston's (the pointer in its corner, clear of the table), before
    // the next program starts: a window Weston maps while its keyboard is
    // away may not get the keyboard when it returns.
    XSetInputFocus(session.XConnection(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(session.XConnection(), False);
    session.MovePointer(session.Width() - 2, session.Height() - 2);
    ASSERT_TRUE(session.Launch(SPINORA_PATH, c.environment));
    const auto table = WaitForTable(session, 1, 15s);
    ASSERT_TRUE(table) << session.ProgramErrors();
    // An X window is made before it is drawn: by now it is there.
    const bool onX = spinora::testing::FindWindowByTitle(session.XConnection(), "Spinora") != 0;
    EXPECT_EQ(onX ? kX11 : kWayland, c.expected) << session.ProgramErrors();
    const Point inside = table->At(8, 8);
    session.MovePointer(inside.x, inside.y);
    session.Key("Escape");
    EXPECT_EQ(session.WaitForExit(10s), 0) << session.ProgramErrors();
    session.KillProgram();
    // Gone from the screen before the next one starts.
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         WaitForTable(session, 1, 0ms) && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(50ms);
    }
  }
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
