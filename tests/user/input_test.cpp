// Pointer and keyboard input through the host, the queue and the dialog
// manager to the controls and the dialog.
#include "test_support.h"

namespace user_test {
namespace {

// Adds nothing to the shared fixture; the separate type only gives these tests a suite name of
// their own.
class Input : public WindowSystemTest {};

// What the dialog records for one click on IDC_ONE. Tests compare it within the whole command
// list, so a missing, repeated or extra command fails as well.
const Command kOneClicked{IDC_ONE, BN_CLICKED};

TEST_F(Input, AClickThroughTheFullSizePictureReachesTheButtonUnderIt) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  // InTopLevel turns the button's own point into one relative to the dialog, and ClientToScreen
  // then makes it the screen point that WindowFromPoint takes. The lookup and a delivered click
  // are checked separately.
  POINT screen = InTopLevel(one, Centre(one));
  ClientToScreen(dialog, &screen);
  EXPECT_EQ(WindowFromPoint(screen), one);
  Click(one, Centre(one));
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>{kOneClicked});
  EXPECT_EQ(GetFocus(), one);
}

// The press gives the button the mouse capture, so moves and the release outside it still reach
// it; the release ends the capture whether or not it counts as a click.
TEST_F(Input, AButtonClicksOnlyWhenReleasedInsideIt) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  Press(one, {2, 2});
  Pump(dialog);
  // The mask is needed because BM_GETSTATE also reports other bits, such as the focus.
  EXPECT_EQ(SendMessageW(one, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetCapture(), one);
  // Dragged off, the button pops up; released there, nothing is clicked.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-20, 2}));
  Pump(dialog);
  EXPECT_EQ(SendMessageW(one, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Release(one, {-20, 2});
  Pump(dialog);
  EXPECT_TRUE(Recorded().commands.empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Dragged back in and released there, it clicks.
  Press(one, {2, 2});
  // This time the whole gesture is queued before one Pump, so the button has to follow the events
  // in order: pressed, off at x = -20, back at 3, released.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {-20, 2}));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {3, 3}));
  Release(one, {3, 3});
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>{kOneClicked});
}

TEST_F(Input, ADoubleClickOnAnOwnerDrawnButtonIsReportedInsteadOfASecondClick) {
  const HWND dialog = OpenDialog();
  const HWND drawn = GetDlgItem(dialog, IDC_DRAWN);
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  // Two presses and two releases: the first pair gives BN_CLICKED, the second press gives
  // BN_DOUBLECLICKED, and its release adds nothing.
  Host().PushDoubleClick(HostWindow(dialog), InTopLevel(drawn, Centre(drawn)));
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, (std::vector<Command>{{IDC_DRAWN, BN_CLICKED}, {IDC_DRAWN, BN_DOUBLECLICKED}}));
  // A plain push button takes the second press as a press: two clicks.
  Recorded().commands.clear();
  Host().PushDoubleClick(HostWindow(dialog), InTopLevel(one, Centre(one)));
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, (std::vector<Command>{kOneClicked, kOneClicked}));
}

// The second click fails only on time, one past the double-click time after the first. The third
// follows without a pause and fails only on distance, 3 pixels to the right. All three are
// therefore plain clicks.
TEST_F(Input, PressesTooSlowOrTooFarApartAreNoDoubleClick) {
  const HWND dialog = OpenDialog();
  const HWND drawn = GetDlgItem(dialog, IDC_DRAWN);
  const POINT at = InTopLevel(drawn, Centre(drawn));
  Host().PushClick(HostWindow(dialog), at);
  Host().Pause(GetDoubleClickTime() + 1);
  Host().PushClick(HostWindow(dialog), at);
  Host().PushClick(HostWindow(dialog), {at.x + 3, at.y});
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>(3, Command{IDC_DRAWN, BN_CLICKED}));
}

TEST_F(Input, TabAndShiftTabWalkTheVisibleTabStopsAndWrap) {
  const HWND dialog = OpenDialog();
  EXPECT_EQ(Recorded().initFocus, GetDlgItem(dialog, IDC_ONE));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_ONE));
  std::vector<int> forward;
  // Five Tabs over four tab stops: the fourth wraps from IDCANCEL to IDC_ONE and the fifth starts
  // the round again. Pumping after each Tab lets the focus be read step by step.
  for (int i = 0; i < 5; ++i) {
    Key(dialog, VK_TAB);
    Pump(dialog);
    forward.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(forward, (std::vector<int>{IDC_DRAWN, IDC_THREE, IDCANCEL, IDC_ONE, IDC_DRAWN}));
  // Shift stays down across both Tabs, so the focus walks back from IDC_DRAWN to IDC_ONE and then
  // wraps to IDCANCEL.
  Host().PushKeyDown(HostWindow(dialog), VK_SHIFT);
  Key(dialog, VK_TAB);
  Key(dialog, VK_TAB);
  Host().PushKeyUp(HostWindow(dialog), VK_SHIFT);
  Pump(dialog);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
}

// One dialog serves all three ways because its procedure records the command without closing; the
// commands add up to three equal entries.
TEST_F(Input, EscapeCloseBoxAndAltF4AllCancel) {
  const HWND dialog = OpenDialog();
  const Command cancel{IDCANCEL, BN_CLICKED};
  Key(dialog, VK_ESCAPE);
  Pump(dialog);
  Host().PushWindowEvent(HostWindow(dialog), plat::host::EventKind::CloseRequested);
  Pump(dialog);
  Host().PushKeyDown(HostWindow(dialog), VK_MENU);
  Key(dialog, VK_F4);
  Host().PushKeyUp(HostWindow(dialog), VK_MENU);
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>(3, cancel));
  EXPECT_TRUE(IsWindow(dialog));  // the dialog procedure decides; this one did not end it
}

TEST_F(Input, EnterClicksTheFocusedPushButtonWhichWearsTheDefaultLook) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  // The low four bits of a button's style hold its type, so the mask leaves out the other style
  // bits.
  EXPECT_EQ(GetWindowLongW(one, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  Key(dialog, VK_RETURN);
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>{kOneClicked});
  // Focus moves on to another push button: the look moves with it.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(three), TRUE);
  EXPECT_EQ(GetWindowLongW(one, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(three, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  // With no default button set, Enter elsewhere means IDOK.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), 0);
  // Enter does not click the owner-drawn button although it has the focus: the command expected is
  // IDOK, not IDC_DRAWN.
  SetFocus(GetDlgItem(dialog, IDC_DRAWN));
  Recorded().commands.clear();
  Key(dialog, VK_RETURN);
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, (std::vector<Command>{{IDOK, BN_CLICKED}}));
}

TEST_F(Input, TheSpaceBarClicksTheFocusedButtonOnRelease) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  Host().PushKeyDown(HostWindow(dialog), VK_SPACE);
  // Pumped between press and release, so that the pushed state can be seen while no command has
  // been sent yet.
  Pump(dialog);
  EXPECT_EQ(SendMessageW(one, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_TRUE(Recorded().commands.empty());
  Host().PushKeyUp(HostWindow(dialog), VK_SPACE);
  Pump(dialog);
  EXPECT_EQ(Recorded().commands, std::vector<Command>{kOneClicked});
}

TEST_F(Input, F1AsksTheDialogForHelpFromTheFocusedControl) {
  const HWND dialog = OpenDialog();
  Key(dialog, VK_F1);
  Pump(dialog);
  EXPECT_EQ(Recorded().helps, 1);
}

// A window procedure has no parameter for the test's own data, so the list is static. It outlives
// a test, which must clear it before use.
std::vector<HWND>& Leaves() {
  static std::vector<HWND> leaves;
  return leaves;
}
// The button's procedure from before LeaveRecorder replaced it. It must be set before the button
// handles its next message, since LeaveRecorder passes every message on to it.
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK LeaveRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSELEAVE) Leaves().push_back(hwnd);
  return CallWindowProcW(g_buttonProc, hwnd, message, wParam, lParam);
}

TEST_F(Input, ALeaveNotificationComesOnceWhenThePointerMovesToAnotherWindow) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  Leaves().clear();
  g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(one, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LeaveRecorder)));
  // The pointer has to be over the button before tracking is asked for, or the leave would come at
  // once, as in the last step of this test.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {2, 2}));
  Pump(dialog);
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, one, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(one, {4, 4}));
  Pump(dialog);
  EXPECT_TRUE(Leaves().empty());
  // The first move onto the other button ends the tracking with one leave; the second shows that
  // no more follow. Tracking must be requested again for another.
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(three, {2, 2}));
  Host().PushMouseMove(HostWindow(dialog), InTopLevel(three, {3, 3}));
  Pump(dialog);
  EXPECT_EQ(Leaves(), std::vector<HWND>{one});
  // Asking while the pointer is elsewhere is answered at once.
  ASSERT_TRUE(TrackMouseEvent(&track));
  Pump(dialog);
  EXPECT_EQ(Leaves(), (std::vector<HWND>{one, one}));
}

TEST_F(Input, KeyStateFollowsTheMessagesBeingHandled) {
  const HWND dialog = OpenDialog();
  Host().PushKeyDown(HostWindow(dialog), VK_SHIFT);
  Pump(dialog);
  // GetKeyState sets the high bit of a signed 16-bit value while a key is down, so down reads as
  // negative.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  Host().PushKeyUp(HostWindow(dialog), VK_SHIFT);
  Pump(dialog);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// Alt+Tab to another program: the desktop delivers Alt's release there. Back
// in the dialog, keys are plain keys again, not Alt (or Shift) combinations.
TEST_F(Input, AModifierHeldWhenTheFocusLeftIsNotHeldWhenItComesBack) {
  for (const UINT modifier : {VK_MENU, VK_SHIFT}) {
    const HWND dialog = OpenDialog();
    // No key-up is ever pushed for the modifier, so only the change of focus can clear its state.
    Host().PushKeyDown(HostWindow(dialog), modifier);
    Pump(dialog);
    for (const auto kind : {plat::host::EventKind::FocusLost, plat::host::EventKind::FocusGained}) {
      plat::host::Event event = plat::host::TimedEvent(kind, 0);
      event.window = HostWindow(dialog);
      Host().Push(event);
      Pump(dialog);
    }
    EXPECT_GE(GetKeyState(modifier), 0) << modifier;
    // The focus is back on IDC_ONE, so a plain Tab leads to IDC_DRAWN; with Shift still held it
    // would wrap back to IDCANCEL.
    Key(dialog, VK_TAB);
    Pump(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_DRAWN) << modifier;
    DestroyWindow(dialog);
    Pump();
  }
}

TEST_F(Input, DisabledControlsTakeNoInputAndGiveUpTheFocus) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  ASSERT_EQ(GetFocus(), one);
  EnableWindow(one, FALSE);
  // Disabling the focused control leaves no focus at all; it does not pass to the next tab stop.
  EXPECT_EQ(GetFocus(), nullptr);
  Click(one, Centre(one));
  Pump(dialog);
  EXPECT_TRUE(Recorded().commands.empty());
  // A search from no control starts at the beginning and skips the disabled IDC_ONE.
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, IDC_DRAWN));
}

std::vector<HWND>& PressedWindows() {
  static std::vector<HWND> pressed;
  return pressed;
}

LRESULT CALLBACK PressRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the press is recorded, so a click adds one entry, not two.
  if (message == WM_LBUTTONDOWN) PressedWindows().push_back(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A hidden window shown again at another size (a tip for another text) gets
// a new host window: the host's input follows the new one, and what comes
// late for the old one, or for a destroyed window, reaches nothing.
TEST_F(Input, HostInputReachesTheWindowOfTheHostWindowMadeLast) {
  // The class style stays zero, without CS_DBLCLKS, so a quick second click on the same window
  // still arrives as WM_LBUTTONDOWN and is recorded.
  WNDCLASSW wc{};
  wc.lpfnWndProc = PressRecordingProc;
  wc.hInstance = module_;
  wc.lpszClassName = L"InputTestPopup";
  // Static, so that repeating the test in one process does not register the name twice, which
  // would fail.
  static const ATOM atom = RegisterClassW(&wc);
  ASSERT_NE(atom, 0);
  PressedWindows().clear();
  // Popups without an owner, 40 wide at x = 10 and x = 100, so they do not overlap.
  const auto popup = [&](int x) {
    return CreateWindowExW(0, L"InputTestPopup", L"", WS_POPUP | WS_VISIBLE, x, 10, 40, 20, nullptr, nullptr, module_,
                           nullptr);
  };
  const HWND first = popup(10);
  const HWND second = popup(100);
  Pump();
  const plat::host::WindowId old = HostWindow(first);
  ShowWindow(first, SW_HIDE);
  // The flags leave position, order and activation alone: only the width changes, from 40 to 60,
  // while the window is hidden.
  SetWindowPos(first, nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(first, SW_SHOWNA);
  Pump();
  const plat::host::WindowId remade = HostWindow(first);
  ASSERT_NE(remade, 0u);
  ASSERT_NE(remade, old);

  Host().PushClick(old, {2, 2});
  Pump();
  EXPECT_TRUE(PressedWindows().empty());
  Host().PushClick(remade, {2, 2});
  Host().PushClick(HostWindow(second), {2, 2});
  Pump();
  EXPECT_EQ(PressedWindows(), (std::vector<HWND>{first, second}));

  DestroyWindow(first);
  Host().PushClick(remade, {2, 2});
  // The second popup still gets its click, so the silence for the destroyed window is not input
  // having stopped. The list was not cleared, hence one more entry for it.
  Host().PushClick(HostWindow(second), {2, 2});
  Pump();
  EXPECT_EQ(PressedWindows(), (std::vector<HWND>{first, second, second}));
  DestroyWindow(second);
}

}  // namespace
}  // namespace user_test
