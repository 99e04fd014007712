// The windows as a reader sees them, and what the window system tells of
// their changes, on the headless desktop with the tests' dialog.
#include "a11y/window_view.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "user/window_observer.h"

namespace plat::a11y {
namespace {

using user::WindowChange;

class WindowView : public user_test::WindowSystemTest {
 protected:
  // The picture is the dialog's first child, where the z-order walk starts; the tests below rely
  // on it lying there.
  HWND Picture(HWND dialog) const { return GetWindow(dialog, GW_CHILD); }
};

TEST_F(WindowView, ControlsAreCastAndNamedByClassStyleAndText) {
  const HWND dialog = OpenDialog();
  EXPECT_EQ(RoleOf(dialog), Role::Dialog);
  EXPECT_EQ(NameOf(dialog), L"Window system test");
  struct Case {
    HWND hwnd;
    Role role;
    Kind kind;
    const wchar_t* name;
  };
  const Case cases[] = {
      {Picture(dialog), Role::Image, Kind::Image, L""},  // an image has no name, whatever its title
      {GetDlgItem(dialog, IDC_LABEL), Role::Label, Kind::Label, L""},
      {GetDlgItem(dialog, IDC_ONE), Role::PushButton, Kind::Button, L"One"},
      {GetDlgItem(dialog, IDC_DRAWN), Role::PushButton, Kind::Button, L"Drawn"},  // owner-drawn
      {GetDlgItem(dialog, IDCANCEL), Role::PushButton, Kind::Button, L"Cancel"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoleOf(c.hwnd), c.role) << RoleName(RoleOf(c.hwnd));
    EXPECT_EQ(KindOf(c.hwnd), c.kind);
    EXPECT_EQ(NameOf(c.hwnd), c.name);
  }
  // The class alone would not tell a check box from a push button; BS_AUTOCHECKBOX does.
  const HWND box = CreateWindowExW(0, L"Button", L"&Check", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, dialog,
                                   nullptr, nullptr, nullptr);
  EXPECT_EQ(RoleOf(box), Role::CheckBox);
  EXPECT_EQ(NameOf(box), L"Check");
  // A single ampersand marks the mnemonic and is dropped, a doubled one stands for itself: in
  // "&&&x" the first two give & and the third goes, leaving "&x".
  const std::pair<const wchar_t*, const wchar_t*> mnemonics[] = {
      {L"&Save && quit", L"Save & quit"}, {L"A&", L"A"}, {L"&&&x", L"&x"}, {L"plain", L"plain"}};
  const HWND label = GetDlgItem(dialog, IDC_LABEL);
  for (const auto& [text, name] : mnemonics) {
    SetWindowTextW(label, text);
    EXPECT_EQ(NameOf(label), name) << text;
  }
}

TEST_F(WindowView, StatesFollowTheWindows) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  const HWND hidden = GetDlgItem(dialog, IDC_HIDDEN);
  const HWND label = GetDlgItem(dialog, IDC_LABEL);
  // Set by hand, so the checks do not hang on where the dialog put the focus when it opened.
  SetFocus(one);
  EXPECT_TRUE(StatesOf(dialog).Has(State::Active));
  for (State s : {State::Enabled, State::Sensitive, State::Visible, State::Showing, State::Focusable, State::Focused}) {
    EXPECT_TRUE(StatesOf(one).Has(s)) << static_cast<int>(s);
  }
  EXPECT_FALSE(StatesOf(three).Has(State::Focused));
  EXPECT_FALSE(StatesOf(label).Has(State::Focusable));
  EXPECT_FALSE(StatesOf(hidden).Has(State::Visible));
  EXPECT_FALSE(StatesOf(hidden).Has(State::Showing));

  EnableWindow(three, FALSE);
  EXPECT_FALSE(StatesOf(three).Has(State::Enabled));
  EXPECT_FALSE(StatesOf(three).Has(State::Sensitive));
  // A disabled dialog disables what is in it.
  EnableWindow(dialog, FALSE);
  // The button's own WS_DISABLED bit is clear here; the answer has to come from its parent.
  EXPECT_FALSE(StatesOf(one).Has(State::Enabled));
  EnableWindow(dialog, TRUE);

  ShowWindow(dialog, SW_MINIMIZE);
  EXPECT_TRUE(StatesOf(dialog).Has(State::Iconified));
  // Minimizing leaves the WS_VISIBLE bits set, so the button stays Visible; Showing must also look
  // at the dialog's minimized state.
  EXPECT_TRUE(StatesOf(one).Has(State::Visible));
  EXPECT_FALSE(StatesOf(one).Has(State::Showing));
}

// Top-level windows are listed only when shown, while a dialog's children are listed whole, hidden
// ones too.
TEST_F(WindowView, TheTreeHoldsShownTopLevelWindowsAndTheirChildrenInZOrder) {
  const HWND dialog = OpenDialog();
  // Made without WS_VISIBLE, so it exists as a window yet stays out of TopLevelChildren.
  const HWND hiddenTop =
      CreateWindowExW(0, L"#32770", L"Hidden", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(TopLevelChildren(), std::vector<HWND>{dialog});
  EXPECT_EQ(IndexInParent(dialog), 0);
  EXPECT_EQ(IndexInParent(hiddenTop), 1);  // where it will be once shown
  EXPECT_EQ(ParentOf(dialog), nullptr);

  std::vector<HWND> zOrder;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) zOrder.push_back(c);
  EXPECT_EQ(ChildrenOf(dialog), zOrder);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  EXPECT_EQ(ParentOf(three), dialog);
  EXPECT_EQ(IndexInParent(three), static_cast<int>(std::find(zOrder.begin(), zOrder.end(), three) - zOrder.begin()));
}

// The picture lies behind the buttons, so the button's centre is inside both and the smaller must
// win.
TEST_F(WindowView, TheChildAtAPointIsTheSmallestThereNotThePictureBehindIt) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  RECT r{}, d{};
  GetWindowRect(one, &r);
  GetWindowRect(dialog, &d);
  EXPECT_EQ(ChildAtPoint(dialog, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}), one);
  // Two pixels in from the top right corner there is only the picture; five pixels past the right
  // edge there is nothing.
  EXPECT_EQ(ChildAtPoint(dialog, {d.right - 2, d.top + 2}), Picture(dialog));
  EXPECT_EQ(ChildAtPoint(dialog, {d.right + 5, d.top}), nullptr);
  // A hidden button is not there.
  ShowWindow(one, SW_HIDE);
  EXPECT_EQ(ChildAtPoint(dialog, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}), Picture(dialog));
}

// Installs itself for its own lifetime and keeps the changes in the order told. Only one listener
// is installed at a time, so two of these must not overlap: the second replaces the first, and
// whichever ends first removes the listener.
class Recorder final : public user::WindowObserver {
 public:
  Recorder() { user::SetWindowObserver(this); }
  ~Recorder() override { user::SetWindowObserver(nullptr); }
  void WindowChanged(HWND hwnd, WindowChange change) override { seen.emplace_back(hwnd, change); }
  std::vector<std::pair<HWND, WindowChange>> seen;
};

using Changes = std::vector<std::pair<HWND, WindowChange>>;

TEST_F(WindowView, TheWindowSystemTellsItsObserverOfEachChange) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  const HWND hidden = GetDlgItem(dialog, IDC_HIDDEN);
  const HWND label = GetDlgItem(dialog, IDC_LABEL);
  SetFocus(one);
  // Created after SetFocus, so that move is not in the list.
  Recorder recorder;

  SetFocus(three);
  SetWindowTextW(label, L"Setze auf die Zahl 10");
  EnableWindow(one, FALSE);
  EnableWindow(one, TRUE);
  ShowWindow(hidden, SW_SHOW);
  ShowWindow(hidden, SW_SHOW);  // no change: no word
  ShowWindow(hidden, SW_HIDE);
  // The window losing the focus is told before the one gaining it, and hiding a window without the
  // focus adds nothing but Hidden.
  EXPECT_EQ(recorder.seen, (Changes{{one, WindowChange::Unfocused},
                                    {three, WindowChange::Focused},
                                    {label, WindowChange::TextChanged},
                                    {one, WindowChange::Disabled},
                                    {one, WindowChange::Enabled},
                                    {hidden, WindowChange::Shown},
                                    {hidden, WindowChange::Hidden}}));

  recorder.seen.clear();
  const HWND made = CreateWindowExW(0, L"Static", L"new", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog, nullptr,
                                    nullptr, nullptr);
  DestroyWindow(made);
  // The title is set while the window is made, before it counts as created;
  // a shown window is hidden on its way out.
  EXPECT_EQ(recorder.seen, (Changes{{made, WindowChange::TextChanged},
                                    {made, WindowChange::Created},
                                    {made, WindowChange::Shown},
                                    {made, WindowChange::Hidden},
                                    {made, WindowChange::Destroyed}}));

  recorder.seen.clear();
  // Taken before the dialog goes, since afterwards its handle no longer leads to any children.
  const std::vector<HWND> children = ChildrenOf(dialog);
  DestroyWindow(dialog);
  // An assertion that ends the test, as seen[0] and back() need a filled vector.
  ASSERT_GE(recorder.seen.size(), 3u);
  // Only the two ends are fixed: the dialog is hidden first and reported destroyed last, after its
  // children. The order between them is left open.
  EXPECT_EQ(recorder.seen[0], std::make_pair(dialog, WindowChange::Hidden));
  EXPECT_EQ(recorder.seen.back(), std::make_pair(dialog, WindowChange::Destroyed));
  // The focus has been on three since the first step, so tearing down the dialog must report its
  // loss.
  EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(), std::make_pair(three, WindowChange::Unfocused)),
            recorder.seen.end());
  EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(), std::make_pair(dialog, WindowChange::Deactivated)),
            recorder.seen.end());
  // Hidden children count too, as ChildrenOf lists them.
  for (HWND child : children) {
    EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(), std::make_pair(child, WindowChange::Destroyed)),
              recorder.seen.end());
  }
}

}  // namespace
}  // namespace plat::a11y
