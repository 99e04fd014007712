// The window system's popups on a Wayland compositor (Weston nested in
// Xvfb): popup_demo's tip shows when the pointer rests on "One", and its
// menu shows where the dialog is right-clicked, chooses an item on a click
// and ends with nothing chosen on a click outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "weston_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::WestonSession;

// The dialog's client size: 200 x 100 dialog units at base units 6 x 13.
constexpr int kDialogW = 300, kDialogH = 163;
// The classic frame around it: the border, and the caption with its border above.
constexpr int kFrameEdge = 3, kCaptionBottom = 22;
// A point on "One" (10, 10, 40 x 14 units), and one on the dialog away from
// every control.
constexpr int kOneX = 40, kOneY = 26;
constexpr int kBareX = 100, kBareY = 100;

struct Box {
  int left, top, right, bottom;
};

// Along the screen's edges Weston shows its panel, with a clock, and its
// pointer in the corner; windows open away from them.
constexpr int kEdge = 40;

// The pixels away from the edges that differ between two grabs of the screen.
Box Changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, int width) {
  const int height = static_cast<int>(before.size()) / width;
  Box box{width, height, 0, 0};
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    if (before[i] == after[i] || x < kEdge || y < kEdge || x >= width - kEdge || y >= height - kEdge) continue;
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  }
  return box;
}

class PopupDemo : public ::testing::Test {
 protected:
  std::vector<std::uint32_t> Screen() {
    auto screen = session_.Grab(0, 0, session_.Width(), session_.Height());
    return screen ? *screen : std::vector<std::uint32_t>();
  }

  // The screen once Weston's desktop has come (its background is drawn by
  // a client of its own, then faded in) and stays the same for a while.
  std::vector<std::uint32_t> SettledScreen() {
    std::vector<std::uint32_t> last = Screen();
    const std::size_t centre = static_cast<std::size_t>(session_.Height() / 2) * session_.Width() + session_.Width() / 2;
    for (const auto deadline = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(500ms);
      std::vector<std::uint32_t> now = Screen();
      if (now == last && centre < now.size() && now[centre] != 0) break;
      last = std::move(now);
    }
    return last;
  }

  // Waits until at least `pixels` pixels of the rectangle differ from `before`.
  bool WaitForChange(const std::vector<std::uint32_t>& before, const Box& area, long pixels) {
    for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
      const std::vector<std::uint32_t> now = Screen();
      long count = 0;
      for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * session_.Width() + x;
          if (i < now.size() && now[i] != before[i]) ++count;
        }
      }
      if (count >= pixels) return true;
    }
    return false;
  }

  bool WaitForOutput(const std::string& line) {
    for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
      if (session_.ProgramErrors().find(line + "\n") != std::string::npos) return true;
    }
    return false;
  }

  WestonSession session_;
};

TEST_F(PopupDemo, TheTipAndTheMenuShowBesideTheDialogAndTheMenuChoosesOrIsDismissed) {
  ASSERT_TRUE(session_.Ready()) << session_.Error();
  session_.MovePointer(session_.Width() - 1, session_.Height() - 1);
  const std::vector<std::uint32_t> empty = SettledScreen();
  ASSERT_FALSE(empty.empty());
  ASSERT_TRUE(session_.Launch(POPUP_DEMO_PATH));

  // The dialog: the part of the screen that changed, once it is all there,
  // less the frame the window system draws on a compositor that draws none.
  Box window{};
  for (const auto deadline = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(50ms)) {
    window = Changed(empty, Screen(), session_.Width());
    if (window.right - window.left == kDialogW + 2 * kFrameEdge &&
        window.bottom - window.top == kDialogH + kCaptionBottom + kFrameEdge) {
      break;
    }
  }
  ASSERT_EQ(window.right - window.left, kDialogW + 2 * kFrameEdge) << session_.ProgramErrors();
  ASSERT_EQ(window.bottom - window.top, kDialogH + kCaptionBottom + kFrameEdge);
  const Box dialog{window.left + kFrameEdge, window.top + kCaptionBottom, window.right - kFrameEdge,
                   window.bottom - kFrameEdge};

  // The tip comes once the pointer rests on "One" and moves there again.
  session_.MovePointer(dialog.left + kOneX, dialog.top + kOneY);
  std::this_thread::sleep_for(300ms);
  const std::vector<std::uint32_t> resting = Screen();
  session_.Xdotool({"mousemove_relative", "1", "0"});
  EXPECT_TRUE(WaitForChange(resting, {dialog.left + kOneX, dialog.top + kOneY + 18, dialog.left + kOneX + 60,
                                      dialog.top + kOneY + 40},
                            300))
      << "no tip below the pointer\n"
      << session_.ProgramErrors();

  // The menu opens at the right click; a click on its first item chooses it.
  const int menuX = dialog.left + kBareX, menuY = dialog.top + kBareY;
  session_.MovePointer(menuX, menuY);
  std::this_thread::sleep_for(200ms);
  const std::vector<std::uint32_t> beforeMenu = Screen();
  session_.Xdotool({"click", "3"});
  ASSERT_TRUE(WaitForChange(beforeMenu, {menuX + 4, menuY + 4, menuX + 60, menuY + 30}, 300))
      << "no menu at the right click\n"
      << session_.ProgramErrors();
  session_.Click(menuX + 30, menuY + 12);
  EXPECT_TRUE(WaitForOutput("menu 101")) << session_.ProgramErrors();

  // Opened again, a click outside every window of the program dismisses it.
  session_.MovePointer(menuX, menuY);
  session_.Xdotool({"click", "3"});
  ASSERT_TRUE(WaitForChange(beforeMenu, {menuX + 4, menuY + 4, menuX + 60, menuY + 30}, 300))
      << session_.ProgramErrors();
  const int outsideX = dialog.left > 100 ? dialog.left / 2 : (dialog.right + session_.Width()) / 2;
  session_.Click(outsideX, session_.Height() - 60);
  EXPECT_TRUE(WaitForOutput("menu 0")) << session_.ProgramErrors();

  session_.MovePointer(dialog.left + kBareX, dialog.top + kBareY);
  session_.Key("Escape");
  EXPECT_EQ(session_.WaitForExit(10s), 0) << session_.ProgramErrors();
}

}  // namespace
