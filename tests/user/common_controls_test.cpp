// The common controls: their initialisation, the leave request under its
// common-controls name, and the tooltip control.
#include <string>

#include "base/surface.h"
#include "commctrl.h"
#include "test_support.h"
#include "user/window_system.h"

namespace user_test {
namespace {

// Adds to the window fixture a way to describe a tool and a way to create a tooltip. The tooltip
// is not shown by its creation; that is left to the messages the tests send it.
class CommonControls : public WindowSystemTest {
 protected:
  static TTTOOLINFOW Info(UINT flags, HWND hwnd, UINT_PTR id, RECT rect, LPWSTR text) {
    TTTOOLINFOW info{};
    // The structure starts zeroed, so members not set here stay null. The size has to be filled
    // in, as the control refuses a description that is too short.
    info.cbSize = sizeof(info);
    info.uFlags = flags;
    info.hwnd = hwnd;
    info.uId = id;
    info.rect = rect;
    // Only the pointer is stored, so the caller's buffer must live for as long as the description
    // is used.
    info.lpszText = text;
    return info;
  }

  HWND CreateTip(HWND parent) {
    // For a WS_POPUP window the parent argument names an owner. Tests pass the button, a child
    // window, and the owner becomes the top-level window above it.
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
  }
};

TEST_F(CommonControls, InitialisationTakesOnlyAStructureOfTheRightSize) {
  // The structure is two DWORDs, 8 bytes. Sizes on both sides of that are refused, so a larger
  // structure is not accepted as a newer one, while asking for no classes at all is fine.
  const struct {
    DWORD size;
    DWORD classes;
    BOOL result;
  } cases[] = {{8, ICC_WIN95_CLASSES, TRUE}, {8, 0, TRUE}, {0, ICC_WIN95_CLASSES, FALSE},
               {7, ICC_WIN95_CLASSES, FALSE}, {9, ICC_WIN95_CLASSES, FALSE}, {16, ICC_WIN95_CLASSES, FALSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const INITCOMMONCONTROLSEX init{c.size, c.classes};
    EXPECT_EQ(InitCommonControlsEx(&init), c.result);
  }
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

TEST_F(CommonControls, TheCommonControlsLeaveRequestIsTheWindowSystems) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  // One byte short of the structure, which must be refused before anything is tracked.
  TRACKMOUSEEVENT bad{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, one, 0};
  EXPECT_FALSE(_TrackMouseEvent(&bad));
  // The pointer has to be over the button first: a leave request for a window the pointer is not
  // over is answered with a leave message straight away.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, Centre(one)));
  Pump(dialog);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, one, 0};
  ASSERT_TRUE(_TrackMouseEvent(&track));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-30, 2}));
  // A leave request is used up by the first leave, so this second move outside must not yield
  // another message.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-31, 2}));
  // Messages are taken off the queue and counted without being dispatched.
  int leaves = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) leaves += msg.hwnd == one && msg.message == WM_MOUSELEAVE;
  EXPECT_EQ(leaves, 1);
}

TEST_F(CommonControls, ATooltipIsAHiddenPopupOwnedByTheTopLevelWindowAndCostsTheDesktopNothing) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  // Taken before the tooltip exists, so that the comparison below shows creating it opened no
  // desktop window.
  const auto hostWindows = Host().Windows();
  const HWND tip = CreateTip(one);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), dialog);
  // A popup has an owner but no parent, so the two queries give different answers.
  EXPECT_EQ(GetAncestor(tip, GA_PARENT), nullptr);
  EXPECT_TRUE(GetWindowLongW(tip, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(Host().Windows(), hostWindows);
  // Whatever size it is created with, a tooltip without a tip never draws
  // and so holds no pixels.
  EXPECT_EQ(plat::user::WindowSystem::Get().Find(tip)->top->surface, nullptr);
  // It goes with the window that owns it.
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(tip));
}

TEST_F(CommonControls, MaximumTipWidthStartsUnlimitedAndReturnsThePreviousValue) {
  const HWND dialog = OpenDialog();
  const HWND tip = CreateTip(GetDlgItem(dialog, IDC_ONE));
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), -1);
  // The new width is passed in lParam and the old one returned. The sequence goes from -1, no
  // limit, to 400 and back, so -1 must also be accepted as a value to set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, -1), 400);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), -1);
}

TEST_F(CommonControls, ToolsAreKeptReplacedAndRemoved) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND tip = CreateTip(one);
  wchar_t text[] = L"One";
  // With TTF_IDISHWND the id is a window handle and the whole window is the tool, so the rectangle
  // is left empty. The second tool is an area of the dialog under a plain number, and has no text.
  const TTTOOLINFOW whole = Info(TTF_IDISHWND, dialog, reinterpret_cast<UINT_PTR>(one), {}, text);
  const TTTOOLINFOW area = Info(0, dialog, 7, {0, 0, 10, 10}, nullptr);
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&whole)));
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&area)));
  // The same window and id again replace the tool already there, so the count below is 2 and not
  // 3.
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&area)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  // Refused: a description too short, a window that is none, no description.
  TTTOOLINFOW shortInfo = area;
  shortInfo.cbSize = 8;
  // A new id as well, so that wrongly accepting this description would raise the count and not
  // just replace tool 7.
  shortInfo.uId = 8;
  TTTOOLINFOW stale = area;
  stale.hwnd = reinterpret_cast<HWND>(0x7777);
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&shortInfo)));
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&stale)));
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, 0));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  // Only the window and the id need to match for removal. The result is not checked here; the
  // count shows the effect.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // With no delay set, the initial one is the double-click time, which the tests below use as the
  // time to rest.
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(GetDoubleClickTime()));
}

// Every message for the button is relayed to its tooltip before it is
// dispatched, as the number button does. The pointer enters the button, and
// a second message comes `rest` milliseconds later.
class TooltipTips : public CommonControls {
 protected:
  // Destroying the dialog takes the other two with it, the button as its child and the tooltip as
  // its owned window.
  struct Tip {
    HWND dialog;
    HWND one;
    HWND tip;
  };

  Tip Open(const wchar_t* text, LRESULT maxWidth = -1, bool addTool = true) {
    // The tool's description points into text_, a member, so the pointer stays valid after this
    // returns and until the next call replaces the text. A null text is passed on as a null
    // pointer, which is a different case from an empty string.
    text_ = text ? text : L"";
    const HWND dialog = OpenDialog();
    const HWND one = GetDlgItem(dialog, IDC_ONE);
    const HWND tip = CreateTip(one);
    const TTTOOLINFOW info =
        Info(TTF_IDISHWND, dialog, reinterpret_cast<UINT_PTR>(one), {}, text ? text_.data() : nullptr);
    if (addTool) {
      EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    }
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, maxWidth);
    return {dialog, one, tip};
  }

  // Pumps the dialog's messages, relaying those of `one` to the tooltip.
  void PumpRelaying(const Tip& t) {
    MSG msg;
    // Peeking ends as soon as the queue is empty, where GetMessageW would wait for more.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Relaying has to come before IsDialogMessageW, which dispatches what it handles itself and
      // so ends the turn for that message.
      if (msg.hwnd == t.one) SendMessageW(t.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      if (IsDialogMessageW(t.dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void Rest(const Tip& t, std::uint32_t rest) {
    Host().PushMouseMove(HostWindow(t.dialog), InTopLevel(t.one, {3, 3}));
    // Both moves and the pause are handed to the host before anything is pumped. The second move
    // is one pixel further right, so it is a new position and gives the tooltip a message to act
    // on once the time has passed.
    Host().Pause(rest);
    Host().PushMouseMove(HostWindow(t.dialog), InTopLevel(t.one, {4, 3}));
    PumpRelaying(t);
  }

  std::wstring text_;
};

TEST_F(TooltipTips, ATipShowsOnceThePointerHasRestedOnAnActiveToolWithText) {
  const std::uint32_t delay = GetDoubleClickTime();
  struct Case {
    const char* name;
    const wchar_t* text;
    BOOL active;
    std::uint32_t rest;
    bool shown;
    bool addTool = true;
  };
  // The first two cases put the limit exactly at the delay: resting that long shows the tip, a
  // millisecond less does not. The others wait twice as long, so that time cannot be what keeps
  // the tip hidden.
  const Case cases[] = {
      {"active, with text, after the delay", L"Seventeen", TRUE, delay, true},
      {"before the delay", L"Seventeen", TRUE, delay - 1, false},
      {"inactive", L"Seventeen", FALSE, 2 * delay, false},
      {"no text", nullptr, TRUE, 2 * delay, false},
      {"empty text", L"", TRUE, 2 * delay, false},
      {"no tool", L"Seventeen", TRUE, 2 * delay, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tip t = Open(c.text, -1, c.addTool);
    SendMessageW(t.tip, TTM_ACTIVATE, c.active, 0);
    // Taken after Open, so the dialog's own desktop window is already counted and a tip that shows
    // adds exactly one.
    const auto hostWindows = Host().Windows();
    Rest(t, c.rest);
    EXPECT_EQ(IsWindowVisible(t.tip) != FALSE, c.shown);
    EXPECT_EQ(Host().Windows().size(), hostWindows.size() + (c.shown ? 1 : 0));
    // Also ends this case's tooltip, so the next one starts with a fresh dialog and no tip left on
    // the desktop.
    DestroyWindow(t.dialog);
  }
}

TEST_F(TooltipTips, TheTipLiesUnderThePointerWithItsTextAndGoesWithAClickOrDeactivation) {
  const Tip t = Open(L"Seventeen");
  Rest(t, GetDoubleClickTime());
  ASSERT_TRUE(IsWindowVisible(t.tip));
  // The position where Rest leaves the pointer, taken from the button to the dialog and then to
  // the screen, because GetWindowRect answers in screen coordinates.
  POINT pointer = InTopLevel(t.one, {4, 3});
  ClientToScreen(t.dialog, &pointer);
  RECT rc;
  GetWindowRect(t.tip, &rc);
  EXPECT_EQ(rc.left, pointer.x);
  EXPECT_EQ(rc.top, pointer.y + 20);
  // A frame and the text in the info text colour on the info background.
  const plat::Surface* shown = Host().Snapshot(Host().Windows().back());
  ASSERT_NE(shown, nullptr);
  // The mask drops the top byte, which GetSysColor's value does not use.
  EXPECT_EQ(plat::ColorFromPixel(shown->Row(0)[0]) & 0xFFFFFF, GetSysColor(COLOR_INFOTEXT));
  int ink = 0;
  // Skips the frame of one pixel on each side, so only the text's pixels are counted as ink.
  for (int y = 1; y + 1 < shown->Height(); ++y) {
    for (int x = 1; x + 1 < shown->Width(); ++x) {
      ink += (plat::ColorFromPixel(shown->Row(y)[x]) & 0xFFFFFF) != GetSysColor(COLOR_INFOBK);
    }
  }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(plat::ColorFromPixel(shown->Row(1)[1]) & 0xFFFFFF, GetSysColor(COLOR_INFOBK));

  Click(t.one, {4, 3});
  PumpRelaying(t);
  EXPECT_FALSE(IsWindowVisible(t.tip));
  // A click only hides the tip: resting again brings it back. After deactivation the same rest
  // must have no effect.
  Rest(t, GetDoubleClickTime());
  EXPECT_TRUE(IsWindowVisible(t.tip));
  SendMessageW(t.tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(t.tip));
  Rest(t, GetDoubleClickTime());
  EXPECT_FALSE(IsWindowVisible(t.tip));
}

// Whoever creates it, a tip is a popup of its dialog that takes no input;
// shown again for a longer text, the desktop shows it whole at its new size.
TEST_F(TooltipTips, ATipIsAPopupOfItsDialogShownAtTheSizeOfEachText) {
  const Tip t = Open(L"Seventeen");
  EXPECT_EQ(GetWindowLongPtrW(t.tip, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
            WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  Rest(t, GetDoubleClickTime());
  ASSERT_TRUE(IsWindowVisible(t.tip));
  // The tip's desktop window was opened last, so it is found at the end of the list.
  const auto* shown = Host().Find(Host().Windows().back());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->popup);
  EXPECT_FALSE(shown->grabsInput);
  EXPECT_EQ(shown->owner, HostWindow(t.dialog));
  // Copied, because the window is looked up again once the longer text is shown.
  const SIZE first = shown->clientSize;

  // Takes the first tip down, so the next rest has to show it anew with the longer text.
  Click(t.one, {4, 3});
  PumpRelaying(t);
  wchar_t longer[] = L"Seventeen, and a good deal more";
  const TTTOOLINFOW info = Info(TTF_IDISHWND, t.dialog, reinterpret_cast<UINT_PTR>(t.one), {}, longer);
  // The same dialog and button as in Open, so this replaces the tool's text and adds no second
  // tool.
  ASSERT_TRUE(SendMessageW(t.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  Rest(t, GetDoubleClickTime());
  ASSERT_TRUE(IsWindowVisible(t.tip));
  RECT rc;
  GetWindowRect(t.tip, &rc);
  shown = Host().Find(Host().Windows().back());
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(rc.right - rc.left, first.cx);
  // The desktop's window must have followed the new size, or the longer text would be cut off at
  // the old one.
  EXPECT_EQ(shown->clientSize.cx, rc.right - rc.left);
  EXPECT_EQ(shown->clientSize.cy, rc.bottom - rc.top);
  EXPECT_EQ(shown->show, plat::host::ShowMode::Normal);
}

TEST_F(TooltipTips, ThePointerLeavingTheToolHidesTheTip) {
  const Tip t = Open(L"Seventeen");
  Rest(t, GetDoubleClickTime());
  ASSERT_TRUE(IsWindowVisible(t.tip));
  // The button asks to hear of the pointer leaving it, as the number button does.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, t.one, 0};
  // Without this request no leave message reaches the button. The move outside belongs to another
  // window, so PumpRelaying would not pass it on and the tooltip would not learn of it.
  ASSERT_TRUE(TrackMouseEvent(&track));
  Host().PushMouseMove(HostWindow(t.dialog), InTopLevel(t.one, {-20, -5}));
  PumpRelaying(t);
  EXPECT_FALSE(IsWindowVisible(t.tip));
}

// A tooltip made before the desktop's scale changed, and first shown after:
// its pixels are made at the scale its desktop window is made at.
TEST_F(TooltipTips, ATipFirstShownAfterTheScaleChangedIsDrawnAtTheNewScale) {
  const Tip t = Open(L"Seventeen");
  // Eight quarters make a factor of 2.
  const plat::ScaleFactor twice = plat::ScaleFactor::FromQuarters(8);
  Host().SetDeviceScale(twice);
  Host().PushScaleChanged(HostWindow(t.dialog), twice);
  // The change of scale has to be handled before the pointer moves, so that the tip is first shown
  // under the new scale.
  PumpRelaying(t);
  // At this scale the host takes pointer positions in device pixels. Rest pushes them unscaled, so
  // its steps are repeated here with converted points.
  const auto device = [&](POINT pt) {
    pt = InTopLevel(t.one, pt);
    return POINT{static_cast<LONG>(twice.ToDevice(pt.x)), static_cast<LONG>(twice.ToDevice(pt.y))};
  };
  Host().PushMouseMove(HostWindow(t.dialog), device({3, 3}));
  Host().Pause(GetDoubleClickTime());
  Host().PushMouseMove(HostWindow(t.dialog), device({4, 3}));
  PumpRelaying(t);
  ASSERT_TRUE(IsWindowVisible(t.tip));
  // Twice the usual 96.
  EXPECT_EQ(GetDpiForWindow(t.tip), 192u);
  RECT rc;
  GetWindowRect(t.tip, &rc);
  const plat::Surface* shown = Host().Snapshot(Host().Windows().back());
  ASSERT_NE(shown, nullptr);
  // GetWindowRect stays in logical units, so the surface has twice as many pixels each way.
  ASSERT_EQ(shown->Width(), 2 * (rc.right - rc.left));
  ASSERT_EQ(shown->Height(), 2 * (rc.bottom - rc.top));
  // The frame is two device pixels wide, and the background reaches the far corner.
  for (const POINT frame : {POINT{0, 0}, POINT{1, 1}, POINT{shown->Width() - 2, shown->Height() - 2}}) {
    // Counting back from the far edges, the last two pixels belong to the frame and the third is
    // background again.
    EXPECT_EQ(plat::ColorFromPixel(shown->Row(frame.y)[frame.x]) & 0xFFFFFF, GetSysColor(COLOR_INFOTEXT));
  }
  EXPECT_EQ(plat::ColorFromPixel(shown->Row(2)[2]) & 0xFFFFFF, GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(plat::ColorFromPixel(shown->Row(shown->Height() - 3)[shown->Width() - 3]) & 0xFFFFFF,
            GetSysColor(COLOR_INFOBK));
}

TEST_F(TooltipTips, TheMaximumTipWidthWrapsTheText) {
  const wchar_t* text = L"a tip long enough to need more than one line at a hundred pixels";
  int lineHeight = 0;
  // The unlimited pass has to come first, as it sets the height of one line that the second pass
  // is measured against.
  for (const LRESULT maxWidth : {LRESULT{-1}, LRESULT{100}}) {
    SCOPED_TRACE(maxWidth);
    const Tip t = Open(text, maxWidth);
    Rest(t, GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(t.tip));
    RECT rc;
    GetWindowRect(t.tip, &rc);
    if (maxWidth < 0) {
      // Shows that the text is far wider than 100 px on one line, so the second pass cannot meet
      // its limit without wrapping.
      EXPECT_GT(rc.right - rc.left, 200);
      lineHeight = rc.bottom - rc.top;
    } else {
      // The limit applies to the text; 6 px more are allowed for what surrounds it.
      EXPECT_LE(rc.right - rc.left, 100 + 6);
      EXPECT_GT(rc.bottom - rc.top, lineHeight);
    }
    DestroyWindow(t.dialog);
  }
}

}  // namespace
}  // namespace user_test
