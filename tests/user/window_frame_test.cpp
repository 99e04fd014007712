// The frame the window system draws around a captioned top-level window
// where the desktop draws none: its geometry, what lies where on it, its
// colours, and what presses on it do. The numbers are the classic look's: a
// 3-pixel dialog frame and a 19-pixel caption (an 18-pixel bar and a line),
// caption buttons of 16 x 14 two pixels in from the bar's right and top.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "user/window_system.h"

namespace user_test {
namespace {

// Widths of the four sides, not corners: the top's 22 is the 3-pixel frame plus the 19-pixel
// caption.
constexpr RECT kFrame{3, 22, 3, 3};

// Helpers for the tests below, working in window coordinates, where 0, 0 is the frame's corner and
// the client area starts at 3, 22. Click and Shown of the base class count from the client area
// instead, so with them a point on the caption would need a negative y.
class WindowFrameTest : public WindowSystemTest {
 protected:
  HWND OpenFramed() {
    Host().SetDrawsFrames(false);
    return OpenDialog();
  }
  SIZE ClientSize(HWND hwnd) const {
    RECT r;
    GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
  }
  // A point of the window (the frame's corner at 0, 0) on the screen.
  POINT OnScreen(HWND hwnd, POINT pt) const {
    RECT window;
    GetWindowRect(hwnd, &window);
    return {window.left + pt.x, window.top + pt.y};
  }
  // Asks the window procedure directly, without going through the host's input. WM_NCHITTEST
  // carries screen coordinates, packed as two 16-bit halves.
  LRESULT HitAt(HWND hwnd, POINT pt) const {
    const POINT s = OnScreen(hwnd, pt);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  }
  // Reads the host's picture of the whole window at pt without conversion, so it fits a device
  // scale of one. CLR_INVALID, which no RGB value equals, stands for a point outside the picture
  // or a missing picture.
  COLORREF ShownAt(HWND hwnd, POINT pt) {
    const plat::Surface* shown = Host().Snapshot(HostWindow(hwnd));
    if (!shown || !shown->Contains(pt.x, pt.y)) return CLR_INVALID;
    return plat::ColorFromPixel(shown->Row(pt.y)[pt.x]);
  }
  // Pixels of `colour` in the title's part of the caption bar.
  int TitleInk(HWND hwnd, COLORREF colour) {
    const SIZE client = ClientSize(hwnd);
    int ink = 0;
    for (int y = 3; y < 21; ++y) {
      // Rows 3 to 20 are the 18-pixel bar. With a 300-pixel client the columns end at 266, just
      // before the minimise box at 267, so the boxes' own pixels are not counted.
      for (int x = 3; x < client.cx - 33; ++x) ink += ShownAt(hwnd, {x, y}) == colour;
    }
    return ink;
  }
  void PushAt(HWND hwnd, POINT pt, bool press, plat::host::MouseButton button = plat::host::MouseButton::Left) {
    if (press) {
      Host().PushMousePress(HostWindow(hwnd), pt, button);
    } else {
      Host().PushMouseRelease(HostWindow(hwnd), pt, button);
    }
  }
  // Pressed at `from`, released at `to`, in window coordinates.
  void Drag(HWND hwnd, POINT from, POINT to) {
    // All three events are pushed before the one Pump, so the release is already waiting when the
    // press is handled.
    PushAt(hwnd, from, true);
    Host().PushMouseMove(HostWindow(hwnd), to);
    PushAt(hwnd, to, false);
    Pump(hwnd);
  }
  // The close box reaches the dialog procedure as an ordinary Cancel click. endOnCancel is off by
  // default, so the dialog records the command and stays open for further checks.
  bool Cancelled() const {
    const auto& c = Recorded().commands;
    return std::find(c.begin(), c.end(), Command{IDCANCEL, BN_CLICKED}) != c.end();
  }
};

TEST_F(WindowFrameTest, TheFrameSurroundsAnUnchangedClientAreaOnlyWhereTheDesktopDrawsNone) {
  for (const bool desktopFrames : {true, false}) {
    SCOPED_TRACE(desktopFrames ? "the desktop draws frames" : "the window system draws the frame");
    Host().SetDrawsFrames(desktopFrames);
    const HWND dialog = OpenDialog();
    const SIZE client = ClientSize(dialog);
    // The template's 200 x 100 dialog units at 6 x 13 base units, whatever the frame.
    EXPECT_EQ(client.cx, 300);
    // 100 x 13 / 8 is 162.5, rounded up to 163.
    EXPECT_EQ(client.cy, 163);
    const RECT f = desktopFrames ? RECT{} : kFrame;
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    RECT window;
    GetWindowRect(dialog, &window);
    EXPECT_EQ(window.left, origin.x - f.left);
    EXPECT_EQ(window.top, origin.y - f.top);
    EXPECT_EQ(window.right, origin.x + client.cx + f.right);
    EXPECT_EQ(window.bottom, origin.y + client.cy + f.bottom);
    // The size computed from the style alone has to agree with the real window: 300 x 163 becomes
    // 306 x 188 with the frame and stays as it is without.
    RECT adjusted{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&adjusted, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, window.right - window.left);
    EXPECT_EQ(adjusted.bottom - adjusted.top, window.bottom - window.top);

    const auto* w = Host().Find(HostWindow(dialog));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->clientSize.cx, client.cx);
    EXPECT_EQ(w->clientSize.cy, client.cy);
    EXPECT_TRUE(EqualRect(&w->frame, &f));
    EXPECT_EQ(w->shown.Width(), window.right - window.left);
    EXPECT_EQ(w->shown.Height(), window.bottom - window.top);
    DestroyWindow(dialog);
  }
}

TEST_F(WindowFrameTest, TheClientAreaKeepsItsPixelsInsideTheFrame) {
  for (const int quarters : {4, 8}) {
    SCOPED_TRACE(quarters);
    Host().SetDeviceScale(plat::ScaleFactor::FromQuarters(quarters));
    // Set again on each pass, because OpenFramed turned it off in the one before.
    Host().SetDrawsFrames(true);
    HWND dialog = OpenDialog();
    // A copy, as the dialog it came from is gone when the two pictures are compared.
    const plat::Surface bare = Host().Snapshot(HostWindow(dialog))->Clone();
    DestroyWindow(dialog);
    dialog = OpenFramed();
    const plat::Surface& framed = *Host().Snapshot(HostWindow(dialog));
    const plat::ScaleFactor scale = plat::ScaleFactor::FromQuarters(quarters);
    // The frame scales with the device: at 8 quarters its 3 and 22 become 6 and 44 pixels, and the
    // client's pixels are looked up shifted by that much.
    const auto dx = static_cast<int>(scale.ToDevice(kFrame.left));
    const auto dy = static_cast<int>(scale.ToDevice(kFrame.top));
    ASSERT_EQ(framed.Width(), bare.Width() + scale.ToDevice(kFrame.left + kFrame.right));
    ASSERT_EQ(framed.Height(), bare.Height() + scale.ToDevice(kFrame.top + kFrame.bottom));
    int differing = 0;
    for (int y = 0; y < bare.Height(); ++y) {
      for (int x = 0; x < bare.Width(); ++x) differing += bare.Row(y)[x] != framed.Row(y + dy)[x + dx];
    }
    EXPECT_EQ(differing, 0);
    DestroyWindow(dialog);
  }
}

// A compositor that answers a request for its decorations with "draw your
// own" (or changes its mind later) gets the frame around the same client.
TEST_F(WindowFrameTest, TheFrameComesAndGoesAsTheDesktopStopsAndStartsDrawingIt) {
  const HWND dialog = OpenDialog();
  RECT client;
  GetClientRect(dialog, &client);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  const plat::Surface bare = Host().Snapshot(HostWindow(dialog))->Clone();
  for (const bool desktopFrame : {false, true}) {
    SCOPED_TRACE(desktopFrame);
    Host().PushFrameChanged(HostWindow(dialog), desktopFrame);
    Pump(dialog);
    const RECT f = desktopFrame ? RECT{} : kFrame;
    RECT now;
    GetClientRect(dialog, &now);
    EXPECT_TRUE(EqualRect(&now, &client));
    POINT at{0, 0};
    ClientToScreen(dialog, &at);
    // The client area stays put on the screen, so the window has to grow outwards, 3 to the left
    // and 22 upwards, rather than push its contents down.
    EXPECT_EQ(at.x, origin.x);
    EXPECT_EQ(at.y, origin.y);
    const auto* w = Host().Find(HostWindow(dialog));
    EXPECT_TRUE(EqualRect(&w->frame, &f));
    ASSERT_EQ(w->shown.Width(), bare.Width() + f.left + f.right);
    ASSERT_EQ(w->shown.Height(), bare.Height() + f.top + f.bottom);
    int differing = 0;
    for (int y = 0; y < bare.Height(); ++y) {
      for (int x = 0; x < bare.Width(); ++x) differing += bare.Row(y)[x] != w->shown.Row(y + f.top)[x + f.left];
    }
    EXPECT_EQ(differing, 0);
    // The same window point lies in the caption with the frame and in the client area without it.
    EXPECT_EQ(HitAt(dialog, {40, 10}), desktopFrame ? HTCLIENT : HTCAPTION);
  }
}

TEST_F(WindowFrameTest, EachPartOfTheFrameAnswersItsHitTestUpToItsEdges) {
  const HWND dialog = OpenFramed();
  const SIZE client = ClientSize(dialog);
  // With the 300 x 163 client the window is 306 x 188. The close box then covers x 285 to 300 and
  // the minimise box 267 to 282, both y 5 to 18, leaving a gap at 283 and 284. The cases probe
  // pixels on the edges and their neighbours just beyond.
  const LONG width = client.cx + 6, height = client.cy + 25;
  const LONG closeLeft = width - 3 - 2 - 16, minLeft = closeLeft - 2 - 16;
  const struct {
    POINT at;
    LRESULT hit;
  } cases[] = {
      {{0, 0}, HTBORDER},
      {{2, 40}, HTBORDER},
      {{width - 1, 40}, HTBORDER},
      {{40, height - 1}, HTBORDER},
      {{3, 3}, HTCAPTION},
      {{40, 21}, HTCAPTION},  // the line under the bar
      {{40, 22}, HTCLIENT},
      {{3, 22}, HTCLIENT},
      {{2, 22}, HTBORDER},
      {{closeLeft, 5}, HTCLOSE},
      {{closeLeft + 15, 18}, HTCLOSE},
      {{closeLeft + 16, 10}, HTCAPTION},
      {{closeLeft, 4}, HTCAPTION},
      {{closeLeft, 19}, HTCAPTION},
      {{closeLeft - 1, 10}, HTCAPTION},  // the gap between the boxes
      {{minLeft, 5}, HTMINBUTTON},
      {{minLeft + 15, 18}, HTMINBUTTON},
      {{minLeft - 1, 10}, HTCAPTION},
      {{width, 10}, HTNOWHERE},
      {{10, height}, HTNOWHERE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitAt(dialog, c.at), c.hit) << c.at.x << "," << c.at.y;
  }
  POINT screen = OnScreen(dialog, {40, 10});
  // The frame belongs to the window itself, so the pointer finds the dialog on its caption as
  // well.
  EXPECT_EQ(WindowFromPoint(screen), dialog);
}

TEST_F(WindowFrameTest, TheCaptionTakesTheActiveAndInactiveSystemColours) {
  // Four different values, set before the dialog is painted, so that a swapped pair would show.
  const INT indices[] = {COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT};
  const COLORREF colours[] = {RGB(10, 36, 106), RGB(255, 255, 255), RGB(128, 128, 128), RGB(212, 208, 200)};
  ASSERT_TRUE(SetSysColors(4, indices, colours));
  const HWND dialog = OpenFramed();
  ASSERT_EQ(GetActiveWindow(), dialog);
  const SIZE client = ClientSize(dialog);
  const POINT bare{client.cx - 40, 12};  // between the title and the boxes
  EXPECT_EQ(ShownAt(dialog, bare), colours[0]);
  EXPECT_GT(TitleInk(dialog, colours[1]), 20);
  EXPECT_EQ(TitleInk(dialog, colours[3]), 0);
  // The close box's cross is drawn in the button text colour on its face.
  const LONG closeLeft = client.cx + 6 - 3 - 2 - 16;
  EXPECT_EQ(ShownAt(dialog, {closeLeft + 2, 7}), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(ShownAt(dialog, {closeLeft + 4, 8}), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(ShownAt(dialog, {closeLeft + 11, 8}), GetSysColor(COLOR_BTNTEXT));

  Host().PushWindowEvent(HostWindow(dialog), plat::host::EventKind::FocusLost);
  Pump(dialog);
  EXPECT_EQ(ShownAt(dialog, bare), colours[2]);
  EXPECT_GT(TitleInk(dialog, colours[3]), 20);
  EXPECT_EQ(TitleInk(dialog, colours[1]), 0);
  Host().PushWindowEvent(HostWindow(dialog), plat::host::EventKind::FocusGained);
  Pump(dialog);
  EXPECT_EQ(ShownAt(dialog, bare), colours[0]);
}

TEST_F(WindowFrameTest, AClickOnTheCloseBoxCancelsTheDialogOnlyWhenReleasedOverIt) {
  const HWND dialog = OpenFramed();
  const SIZE client = ClientSize(dialog);
  // The middle of the close box, x 293. Forty pixels to the left is 253, on the title, so the
  // first release lands off the box: no command may come and the capture must be let go.
  const POINT close{client.cx + 6 - 3 - 2 - 8, 12};
  Drag(dialog, close, {close.x - 40, close.y});
  EXPECT_FALSE(Cancelled());
  EXPECT_EQ(GetCapture(), nullptr);
  Drag(dialog, close, close);
  EXPECT_TRUE(Cancelled());
}

TEST_F(WindowFrameTest, TheMinimiseBoxMinimisesTheWindow) {
  const HWND dialog = OpenFramed();
  const SIZE client = ClientSize(dialog);
  // x 275, the middle of the minimise box at 267 to 282.
  Drag(dialog, {client.cx + 6 - 3 - 2 - 16 - 2 - 8, 12}, {client.cx + 6 - 3 - 2 - 16 - 2 - 8, 12});
  EXPECT_TRUE(IsIconic(dialog));
  EXPECT_EQ(Host().Find(HostWindow(dialog))->show, plat::host::ShowMode::Minimized);
}

TEST_F(WindowFrameTest, APressOnTheCaptionMovesTheWindowAndARightPressOpensTheDesktopsMenu) {
  const HWND dialog = OpenFramed();
  // Pressed and released on one spot: the move begins without the pointer travelling.
  Drag(dialog, {60, 10}, {60, 10});
  const auto* w = Host().Find(HostWindow(dialog));
  EXPECT_EQ(w->movesBegun, 1);
  EXPECT_TRUE(w->windowMenus.empty());
  EXPECT_FALSE(Cancelled());
  PushAt(dialog, {60, 10}, true, plat::host::MouseButton::Right);
  PushAt(dialog, {60, 10}, false, plat::host::MouseButton::Right);
  Pump(dialog);
  ASSERT_EQ(w->windowMenus.size(), 1u);
  // The menu's place is given in client coordinates, so a point on the caption has a negative y:
  // 10 - 22 is -12.
  EXPECT_EQ(w->windowMenus[0].x, 60 - kFrame.left);
  EXPECT_EQ(w->windowMenus[0].y, 10 - kFrame.top);
  // Presses on the client area stay the client's.
  PushAt(dialog, {60, 150}, true);
  PushAt(dialog, {60, 150}, false);
  Pump(dialog);
  EXPECT_EQ(w->movesBegun, 1);
}

}  // namespace
}  // namespace user_test
