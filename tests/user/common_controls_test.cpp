// The common controls: their initialisation, the leave request under its
// common-controls name, and the tooltip control that never shows.
#include "commctrl.h"
#include "test_support.h"
#include "user/window_system.h"

namespace user_test {
namespace {

class CommonControls : public WindowSystemTest {
 protected:
  HWND CreateTip(HWND parent) {
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
  }
};

TEST_F(CommonControls, InitialisationTakesOnlyAStructureOfTheRightSize) {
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
  TRACKMOUSEEVENT bad{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, one, 0};
  EXPECT_FALSE(_TrackMouseEvent(&bad));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, Centre(one)));
  Pump(dialog);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, one, 0};
  ASSERT_TRUE(_TrackMouseEvent(&track));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-30, 2}));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-31, 2}));
  int leaves = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) leaves += msg.hwnd == one && msg.message == WM_MOUSELEAVE;
  EXPECT_EQ(leaves, 1);
}

TEST_F(CommonControls, ATooltipIsAHiddenPopupOwnedByTheTopLevelWindowAndCostsTheDesktopNothing) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const auto hostWindows = Host().Windows();
  const HWND tip = CreateTip(one);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), dialog);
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
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, -1), 400);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), -1);
}

// Every message for the button is relayed to its tooltip before it is
// dispatched, as the number button does; real pointer input over the button
// never shows the tooltip, active or not, and never reaches the desktop.
TEST_F(CommonControls, RelayedInputNeverShowsATooltipWithoutTools) {
  for (const BOOL active : {FALSE, TRUE}) {
    SCOPED_TRACE(active);
    const HWND dialog = OpenDialog();
    const HWND one = GetDlgItem(dialog, IDC_ONE);
    const HWND tip = CreateTip(one);
    EXPECT_EQ(SendMessageW(tip, TTM_ACTIVATE, active, 0), 0);
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    const auto hostWindows = Host().Windows();
    Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {3, 3}));
    Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, Centre(one)));
    Host().Advance(5000);
    Host().PushDoubleClick(HostWindow(dialog), InTopLevel(one, Centre(one)));
    Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-20, -5}));
    int relayed = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == one) {
        EXPECT_EQ(SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg)), 0);
        ++relayed;
      }
      if (IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    EXPECT_GE(relayed, 6);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(Host().Windows(), hostWindows);
    DestroyWindow(dialog);
  }
}

}  // namespace
}  // namespace user_test
