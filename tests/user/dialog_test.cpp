// Dialogs from templates: layout in dialog units, the modal loop, navigation
// helpers and the default button.
#include "test_support.h"

#include "gdi/inspect.h"
#include "user/window_system.h"

namespace user_test {
namespace {

class Dialogs : public WindowSystemTest {};

RECT Units(HWND dialog, RECT r) {
  MapDialogRect(dialog, &r);
  return r;
}

RECT ChildRect(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(Dialogs, TheTemplateIsLaidOutInDialogUnitsOfItsFont) {
  const HWND dialog = OpenDialog();
  wchar_t title[64];
  GetWindowTextW(dialog, title, 64);
  EXPECT_STREQ(title, L"Window system test");
  RECT client;
  GetClientRect(dialog, &client);
  const RECT size = Units(dialog, {0, 0, 200, 100});
  EXPECT_TRUE(EqualRect(&client, &size));
  // Each of x, y, cx and cy is converted on its own.
  const RECT one = Units(dialog, {10, 10, 40, 14});
  const RECT placed = ChildRect(dialog, IDC_ONE);
  EXPECT_EQ(placed.left, one.left);
  EXPECT_EQ(placed.top, one.top);
  EXPECT_EQ(placed.right - placed.left, one.right);
  EXPECT_EQ(placed.bottom - placed.top, one.bottom);
  // The controls carry the dialog's font.
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_ONE), WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
}

TEST_F(Dialogs, ATabStopSearchSkipsHiddenAndDisabledControlsAndWraps) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  EXPECT_EQ(GetNextDlgTabItem(dialog, cancel, FALSE), one);
  EXPECT_EQ(GetNextDlgTabItem(dialog, one, TRUE), cancel);
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDC_DRAWN), FALSE), GetDlgItem(dialog, IDC_THREE));
  // The only tab stop left answers itself; with none left, nothing.
  for (int id : {IDC_DRAWN, IDC_THREE, IDCANCEL}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  EXPECT_EQ(GetNextDlgTabItem(dialog, one, FALSE), one);
  EnableWindow(one, FALSE);
  EXPECT_EQ(GetNextDlgTabItem(dialog, one, FALSE), nullptr);
}

TEST_F(Dialogs, GroupsRunFromOneGroupStartToTheNext) {
  const HWND dialog = OpenDialog();
  // The label starts a group that holds every button; the picture is alone
  // in the first group.
  const HWND label = GetDlgItem(dialog, IDC_LABEL);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, label, FALSE), GetDlgItem(dialog, IDC_ONE));
  EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), label);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, label, TRUE), GetDlgItem(dialog, IDCANCEL));
}

TEST_F(Dialogs, ArrowKeysMoveOnlyOntoControlsThatTakeKeyboardInput) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  struct Case {
    HWND from;
    UINT vk;
    int to;
  };
  // The label shares the buttons' group; the hidden button is passed over.
  const Case cases[] = {
      {one, VK_UP, IDCANCEL},    {one, VK_LEFT, IDCANCEL}, {cancel, VK_DOWN, IDC_ONE},
      {cancel, VK_RIGHT, IDC_ONE}, {one, VK_RIGHT, IDC_DRAWN},
  };
  for (const Case& c : cases) {
    SetFocus(c.from);
    Key(dialog, c.vk);
    Pump(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to) << GetDlgCtrlID(c.from) << " key " << c.vk;
  }
  EnableWindow(GetDlgItem(dialog, IDC_DRAWN), FALSE);
  SetFocus(one);
  Key(dialog, VK_RIGHT);
  Pump(dialog);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_THREE);
  // With every other control of the group out of reach, the focus stays.
  for (int id : {IDC_THREE, IDCANCEL}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  SetFocus(one);
  Key(dialog, VK_UP);
  Pump(dialog);
  EXPECT_EQ(GetFocus(), one);
}

TEST_F(Dialogs, AModalDialogDisablesItsOwnerAndReturnsTheEndDialogValue) {
  const HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                     nullptr, nullptr);
  Recorded().endOnCancel = true;
  bool ownerDisabledMeanwhile = false;
  Host().SetIdle([&] {
    const HWND dialog = GetActiveWindow();
    if (!dialog || dialog == owner || !Host().Find(HostWindow(dialog))) return;
    ownerDisabledMeanwhile = !IsWindowEnabled(owner);
    Key(dialog, VK_ESCAPE);
    Host().SetIdle({});
  });
  const INT_PTR result = DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_TEST), owner, RecordingDialogProc, 0);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(Recorded().commands, (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(Dialogs, TemplatesByAddressMustComeFromTheResourceModule) {
  const HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(IDD_TEST), MAKEINTRESOURCEW(5));
  const void* data = LockResource(LoadResource(module_, found));
  ASSERT_NE(data, nullptr);
  const HWND dialog = CreateDialogIndirectParamW(module_, data, nullptr, RecordingDialogProc, 0);
  EXPECT_NE(dialog, nullptr);
  DestroyWindow(dialog);
  const std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                       static_cast<const std::uint8_t*>(data) + SizeofResource(module_, found));
  EXPECT_EQ(CreateDialogIndirectParamW(module_, copy.data(), nullptr, RecordingDialogProc, 0), nullptr);
}

TEST_F(Dialogs, TheDefaultIdMovesTheDefaultLook) {
  const HWND dialog = OpenDialog();
  SetFocus(GetDlgItem(dialog, IDC_DRAWN));
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  SendMessageW(dialog, DM_SETDEFID, IDC_THREE, 0);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDC_THREE, DC_HASDEFID));
  EXPECT_EQ(GetWindowLongW(three, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLongW(three, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
}

// The desktop takes the activation away and gives it back: the dialog's
// focus returns to the control that had it, or to the first tab stop when
// that control can no longer take it.
TEST_F(Dialogs, ActivatedAgainTheFocusReturnsToTheControlThatHadIt) {
  struct Case {
    int focused;
    int disabledMeanwhile;  // 0: none
    int expected;
  };
  const Case cases[] = {
      {IDC_THREE, 0, IDC_THREE},
      {IDCANCEL, 0, IDCANCEL},
      {IDC_THREE, IDC_THREE, IDC_ONE},
  };
  for (const Case& c : cases) {
    const HWND dialog = OpenDialog();
    SetFocus(GetDlgItem(dialog, c.focused));
    plat::host::Event lost = plat::host::TimedEvent(plat::host::EventKind::FocusLost, 0);
    lost.window = HostWindow(dialog);
    Host().Push(lost);
    Pump(dialog);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    if (c.disabledMeanwhile) EnableWindow(GetDlgItem(dialog, c.disabledMeanwhile), FALSE);
    plat::host::Event gained = plat::host::TimedEvent(plat::host::EventKind::FocusGained, 0);
    gained.window = HostWindow(dialog);
    Host().Push(gained);
    Pump(dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.expected) << "focused " << c.focused;
    DestroyWindow(dialog);
    Pump();
  }
}

// Activation moving to another of the program's windows and back keeps the
// dialog's focus the same way.
TEST_F(Dialogs, TheFocusSurvivesActivatingAnotherWindowAndComingBack) {
  const HWND dialog = OpenDialog();
  const HWND other = OpenDialog();
  SetFocus(GetDlgItem(dialog, IDC_THREE));
  SetActiveWindow(other);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_FALSE(IsChild(dialog, GetFocus()));
  SetActiveWindow(dialog);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_THREE);
  EXPECT_EQ(GetParent(GetFocus()), dialog);
}

TEST_F(Dialogs, DestroyingADialogFreesEverythingItMade) {
  // The template's font and the picture's bitmap are the dialog's own. The
  // first dialog also loads the shared system cursor of the built-in
  // classes, which stays.
  DestroyWindow(OpenDialog());
  const std::size_t windows = plat::user::WindowSystem::Get().windows.Size();
  const std::size_t objects = plat::gdi::LiveObjectCount();
  const HWND dialog = OpenDialog();
  EXPECT_GT(plat::gdi::LiveObjectCount(), objects);
  DestroyWindow(dialog);
  Pump();
  EXPECT_EQ(plat::user::WindowSystem::Get().windows.Size(), windows);
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
}

}  // namespace
}  // namespace user_test
