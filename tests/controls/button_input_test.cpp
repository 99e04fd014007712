// The button's reaction to input: clicks and double clicks as the dialog
// sees them, the template types, style and check messages, the hot state,
// disabling, and what a click does besides being reported.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "button_test_support.h"
#include "user/window_system.h"

namespace controls_test {
namespace {

// Looks the procedure up in the class registration, not in a window, so it is the button class's
// own code even for a button that the controls have subclassed. The style test calls it directly
// to get an answer to compare with. Null when the class lookup fails.
WNDPROC ButtonClassProc() {
  WNDCLASSW wc{};
  return ::GetClassInfoW(nullptr, L"Button", &wc) ? wc.lpfnWndProc : nullptr;
}

COLORREF Sys(int index) { return static_cast<COLORREF>(::GetSysColor(index)); }

// The tests hand Run a list of steps. One step queues input or changes a control, and the next one
// checks what came of it, which is why a click and its expected effect seldom stand in the same
// lambda.
class ButtonInput : public ButtonTest {
 protected:
  // A popup menu with two items under its first entry.
  static HMENU TwoItemMenu() {
    // Appending with MF_POPUP ties the submenu to its parent, so destroying the parent destroys
    // both and the submenu handle needs no cleanup of its own.
    const HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, CButtonTestDlg::kMenuFirst, L"First");
    ::AppendMenuW(sub, MF_STRING, CButtonTestDlg::kMenuSecond, L"Second");
    const HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Items");
    return menu;
  }

  // The newest desktop window that is not the dialog's: the open popup menu.
  plat::host::WindowId PopupWindow() {
    const std::vector<plat::host::WindowId> windows = Host().Windows();
    // Walks the list from its end, where the newest window stands.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      // The lookup can give null, so the pointer is tested before the show mode is read.
      const plat::host::HeadlessHost::Window* w = Host().Find(*it);
      if (*it != DialogHostWindow() && w && w->show != plat::host::ShowMode::Hidden) return *it;
    }
    // Hidden windows were skipped, so 0 means that no desktop window besides the dialog's is
    // showing. The tests use it as "no menu is open".
    return 0;
  }
};

// A desktop opener of the test's own, first on the PATH, that writes the
// arguments of each run, one a line, to a file of that run.
class RecordingOpener {
 public:
  RecordingOpener() {
    // Has to be a writable array: mkdtemp replaces the six X characters in place and returns a
    // pointer to the same buffer.
    char pattern[] = "/tmp/button-opener-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    const std::string script = dir_ + "/xdg-open";
    // Each run writes to a name ending in .tmp and renames it when complete, so a reader never
    // meets half a list. The $$ is the shell's process id, which keeps runs apart: process 41
    // called with "control" leaves run.41 holding that one line. The temporary stream closes at
    // the end of this statement, before the script is made executable.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << dir_
                          << "/run.$$.tmp\"\nmv \"" << dir_ << "/run.$$.tmp\" \"" << dir_ << "/run.$$\"\n";
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    oldPath_ = path ? path : "";
    ::setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  // The search path is restored before the directory goes, so PATH never names a directory that
  // has been removed.
  ~RecordingOpener() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // The arguments of every finished run, once there is one; none after a
  // few seconds without.
  std::vector<std::vector<std::string>> Runs() const {
    // Polls, because an opener is a process of its own and may finish after the dialog has.
    // Returns after the first pass that finds a finished run and does not wait for further ones;
    // their order is whatever the directory gives.
    std::vector<std::vector<std::string>> runs;
    for (int i = 0; i < 500 && runs.empty(); ++i) {
      // No sleep before the first pass. The other 499 passes wait 10 ms each, which limits the
      // wait to about five seconds.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        // The directory also holds the script itself and files still being written: xdg-open and
        // run.41.tmp are passed over, run.41 is read.
        if (name.rfind("run.", 0) != 0 || name.ends_with(".tmp")) continue;
        std::vector<std::string>& lines = runs.emplace_back();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
      }
    }
    return runs;
  }

 private:
  std::string dir_;
  std::string oldPath_;
};

TEST_F(ButtonInput, AQuickDoubleClickIsTwoClicksWhereAPlainOwnerDrawnButtonReportsADoubleClick) {
  // Declared outside the steps because one step attaches it and later ones use it.
  CWnd raw;
  Run({[&] {
         DoubleClickAt(Dlg().m_btnNumber, Centre(Dlg().m_btnNumber));
         raw.Attach(::GetDlgItem(Dlg().GetSafeHwnd(), IDC_RAW));
       },
       [&] {
         // The second press of the pair has to arrive as a click of its own, not be dropped or
         // turned into a double click.
         EXPECT_EQ(Dlg().m_clicks.size(), 2u);
         for (const Click& c : Dlg().m_clicks) EXPECT_EQ(c.id, IDC_NUMBER);
         DoubleClickAt(raw, Centre(raw));
       },
       [&] {
         // The list is not cleared between the two gestures, so this single entry also shows that
         // m_btnNumber reported no double click.
         EXPECT_EQ(Dlg().m_doubleClicks, std::vector<int>{IDC_RAW});
         // Lets go of the handle before raw is destroyed, since a CWnd that still holds a window
         // destroys it in its destructor.
         raw.Detach();
       }});
}

TEST_F(ButtonInput, TheButtonHoldsTheFocusWhenTheDialogHearsOfItsClick) {
  Run({[&] {
         CButtonTestDlg& d = Dlg();
         // If the button already had the focus, the check below would pass without the button
         // doing anything.
         ASSERT_NE(::GetFocus(), d.m_btnNext.GetSafeHwnd());
         // A notification that no press preceded: the button itself takes the focus.
         d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(d.m_btnNext.GetSafeHwnd()));
         // A Click pairs the control id with a window handle. What the test says about the focus
         // rests on that handle being the button's.
         EXPECT_EQ(d.m_clicks, (std::vector<Click>{{IDC_NEXT, d.m_btnNext.GetSafeHwnd()}}));
         ClickAt(d.m_btnWide, Centre(d.m_btnWide));
       },
       [&] {
         CButtonTestDlg& d = Dlg();
         // Only the last entry is compared, as the list still holds the click from the first step.
         EXPECT_EQ(d.m_clicks.back(), (Click{IDC_WIDE, d.m_btnWide.GetSafeHwnd()}));
       }});
}

TEST_F(ButtonInput, TheTemplateTypeDecidesCheckBoxModeAndDefaultLookAndEveryButtonBecomesOwnerDrawn) {
  struct Expected {
    int id;
    BOOL bToggle;
    BOOL bDefaultLook;
  };
  const Expected expected[] = {
      {IDC_NUMBER, FALSE, FALSE},  {IDC_CHECK, TRUE, FALSE},   {IDC_OWNER, TRUE, FALSE},
      {IDC_RADIO, FALSE, FALSE},   {IDC_TRISTATE, FALSE, FALSE}, {IDC_DEFAULT, FALSE, TRUE},
  };
  // No step is needed: the values checked are the ones the dialog recorded in m_bound for each
  // button.
  Run({});
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    // Found by id, so the order in which the buttons were bound does not matter.
    const auto bound = std::find_if(Dlg().m_bound.begin(), Dlg().m_bound.end(),
                                    [&](const CButtonTestDlg::Bound& b) { return b.id == e.id; });
    // Ends the test before the end iterator would be dereferenced.
    ASSERT_NE(bound, Dlg().m_bound.end());
    EXPECT_EQ(bound->bToggle, e.bToggle);
    EXPECT_EQ(bound->bDefaultLook, e.bDefaultLook);
    EXPECT_EQ(bound->dwType, static_cast<DWORD>(BS_OWNERDRAW));
  }
}

TEST_F(ButtonInput, StyleRequestsSetTheDefaultLookAndReachTheButtonClassStillOwnerDrawn) {
  // Style bits above the low five that hold the button type. They must pass through: the first
  // case sends 0x6021 and the request recorded for the class must be 0x602B, with only the type
  // replaced by BS_OWNERDRAW.
  constexpr WPARAM kHigh = BS_NOTIFY | BS_MULTILINE | BS_LEFTTEXT;
  struct Case {
    WPARAM wParam;
    LPARAM lParam;
    BOOL bDefaultLook;
  };
  // The order matters, as all cases run on one button and a type that leaves the look alone
  // inherits it from the case before. BS_AUTORADIOBUTTON expects TRUE only because
  // BS_DEFPUSHBUTTON precedes it, and 0x10 | BS_DEFPUSHBUTTON is 0x11 in five bits, another type,
  // so the FALSE before it stays.
  const Case cases[] = {
      {BS_DEFPUSHBUTTON | kHigh, TRUE, TRUE}, {BS_CHECKBOX | kHigh, TRUE, TRUE},  // other types leave the look
      {BS_PUSHBUTTON | kHigh, TRUE, FALSE},   {0x10 | BS_DEFPUSHBUTTON, FALSE, FALSE},
      {BS_DEFPUSHBUTTON, FALSE, TRUE},        {BS_AUTORADIOBUTTON, FALSE, TRUE},
      {BS_PUSHBUTTON, FALSE, FALSE},
  };
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "BM_SETSTYLE " << std::hex << c.wParam);
      // Both records are emptied for each case, so that one request and one repaint answer can be
      // tied to this message.
      StyleRequests().clear();
      ForgetRepaints(b);
      EXPECT_EQ(b.SendMessage(BM_SETSTYLE, c.wParam, c.lParam), 0);
      EXPECT_EQ(b.m_bDefaultLook, c.bDefaultLook);
      EXPECT_EQ(::GetWindowLongW(b.GetSafeHwnd(), GWL_STYLE) & 0x1F, BS_OWNERDRAW);
      EXPECT_EQ(StyleRequests(), std::vector<WPARAM>{(c.wParam & ~WPARAM{0x1F}) | BS_OWNERDRAW});
      // The redraw flag reaches the platform unchanged.
      EXPECT_EQ(RepaintRequested(b), c.lParam != 0);
      // The button class's own code, with the push-button bit of the look added.
      const LRESULT code = b.SendMessage(WM_GETDLGCODE);
      // Goes straight to the class procedure with the same window, past the button's own handling,
      // to get the part of the code that the button must keep.
      const LRESULT own = ::CallWindowProcW(ButtonClassProc(), b.GetSafeHwnd(), WM_GETDLGCODE, 0, 0);
      // Shows that the class procedure really answered; a zero here would make the comparison
      // below say little.
      EXPECT_NE(own & DLGC_BUTTON, 0);
      EXPECT_EQ(code, own | (c.bDefaultLook ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
    }
  }});
}

TEST_F(ButtonInput, CheckMessagesSetTheCheckStateOnlyInCheckBoxMode) {
  // The expected states alternate 1, 0, 1, 0, 1, 0, so from the second message on an ignored one
  // would leave the old state and fail. BST_INDETERMINATE counts as checked, while values beyond
  // it count as unchecked.
  const std::pair<WPARAM, int> cases[] = {{BST_CHECKED, 1}, {BST_UNCHECKED, 0}, {BST_INDETERMINATE, 1},
                                          {3, 0},           {BST_CHECKED, 1},   {0xFFFF, 0}};
  Run({[&] {
    ProbeButton& check = Dlg().m_btnCheck;
    for (const auto& [wParam, state] : cases) {
      SCOPED_TRACE(wParam);
      ForgetRepaints(check);
      EXPECT_EQ(check.SendMessage(BM_SETCHECK, wParam), 0);
      EXPECT_EQ(check.m_nToggleState, state);
      EXPECT_EQ(check.SendMessage(BM_GETCHECK), state);
      EXPECT_TRUE(RepaintRequested(check));
    }
    // The contrast: outside check-box mode the message changes no state, reads back as 0 and asks
    // for no repaint.
    ProbeButton& plain = Dlg().m_btnWide;
    ForgetRepaints(plain);
    EXPECT_EQ(plain.SendMessage(BM_SETCHECK, BST_CHECKED), 0);
    EXPECT_EQ(plain.m_nToggleState, 0);
    EXPECT_EQ(plain.SendMessage(BM_GETCHECK), 0);
    EXPECT_FALSE(RepaintRequested(plain));
  }});
}

TEST_F(ButtonInput, ACheckBoxModeButtonTogglesOnEachClickAndStillReportsIt) {
  Run({[&] { ClickAt(Dlg().m_btnCheck, Centre(Dlg().m_btnCheck)); },
       [&] {
         // Checked between the two clicks, because after both the state is 0 again, just as if
         // neither had toggled it.
         EXPECT_EQ(Dlg().m_btnCheck.m_nToggleState, 1);
         ClickAt(Dlg().m_btnCheck, Centre(Dlg().m_btnCheck));
       },
       [&] {
         EXPECT_EQ(Dlg().m_btnCheck.m_nToggleState, 0);
         EXPECT_EQ(Dlg().m_clicks.size(), 2u);
         for (const Click& c : Dlg().m_clicks) EXPECT_EQ(c.id, IDC_CHECK);
       }});
}

TEST_F(ButtonInput, DisablingAButtonMovesTheFocusOnEvenWhenItDidNotHaveIt) {
  Run({[&] {
    CButtonTestDlg& d = Dlg();
    ASSERT_EQ(::GetFocus(), d.m_btnNumber.GetSafeHwnd());
    // This button does not have the focus, yet disabling it moves the focus off m_btnNumber, which
    // is still enabled.
    d.m_btnNext.EnableWindow(FALSE);
    EXPECT_EQ(::GetFocus(), d.m_btnCheck.GetSafeHwnd());
    // With no tab stop left after it, the dialog itself takes the focus.
    ::EnableWindow(::GetDlgItem(d.GetSafeHwnd(), IDC_RAW), FALSE);
    // Leaves out m_btnEmpty. The plain button and m_btnNext are disabled already, so m_btnEmpty is
    // the one place left for the focus to go.
    for (ProbeButton* b : {&d.m_btnNumber, &d.m_btnCheck, &d.m_btnOwner, &d.m_btnRadio, &d.m_btnTriState,
                           &d.m_btnDefault, &d.m_btnWide}) {
      b->EnableWindow(FALSE);
    }
    EXPECT_EQ(::GetFocus(), d.m_btnEmpty.GetSafeHwnd());
    d.m_btnEmpty.EnableWindow(FALSE);
    EXPECT_EQ(::GetFocus(), d.GetSafeHwnd());
  }});
}

// The hot state of a flat button through the events that set and clear it;
// the pointer starts outside the dialog.
TEST_F(ButtonInput, TheHotStateFollowsThePointerAndIsLostWithFocusModeAndActivation) {
  struct Case {
    const char* name;
    // A function that builds the steps, not the steps themselves, because each case starts with
    // Restart and its steps are built after that.
    std::function<std::vector<Step>(ButtonInput&)> steps;
    BOOL bHot;
  };
  // Fetches the button anew at each call instead of keeping a reference across Restart. The
  // explicit return type matters: without it the lambda would return a copy of the button.
  auto wide = [](ButtonInput& t) -> ProbeButton& { return t.Dlg().m_btnWide; };
  auto over = [wide](ButtonInput& t) { t.MoveTo(wide(t), Centre(wide(t))); };
  auto send = [wide](UINT message, WPARAM wParam) {
    return [wide, message, wParam](ButtonInput& t) { wide(t).SendMessage(message, wParam); };
  };
  // Turns each piece into a step of its own, so that the input of one is dealt with before the
  // next begins. The piece is captured by value and the fixture by reference, as the fixture
  // outlives the run.
  auto chain = [](std::vector<std::function<void(ButtonInput&)>> pieces) {
    return [pieces](ButtonInput& t) {
      std::vector<Step> steps;
      for (const auto& piece : pieces) steps.push_back([&t, piece] { piece(t); });
      return steps;
    };
  };
  const Case cases[] = {
      {"pointer over it", chain({over}), TRUE},
      {"pointer over another window",
       chain({over, [](ButtonInput& t) { t.MoveTo(t.Dlg().m_btnEmpty, Centre(t.Dlg().m_btnEmpty)); }}), FALSE},
      {"pointer off the dialog", chain({over, [](ButtonInput& t) { t.Host().PushMouseLeave(t.DialogHostWindow()); }}),
       FALSE},
      {"pressed elsewhere, then moved over it held",
       chain({[](ButtonInput& t) { t.Press(t.Dlg(), {2, 2}); }, over}), FALSE},
      {"pressed while hot", chain({over, [wide](ButtonInput& t) { t.Press(wide(t), {3, 3}); }}), TRUE},
      {"pressed while hot, then dragged off",
       chain({over, [wide](ButtonInput& t) { t.Press(wide(t), {3, 3}); },
              [](ButtonInput& t) { t.MoveTo(t.Dlg().m_btnEmpty, {2, 2}); }}),
       FALSE},
      {"focus lost", chain({[wide](ButtonInput& t) { t.ClickAt(wide(t), {4, 4}); },
                            [](ButtonInput& t) { t.Dlg().m_btnNumber.SetFocus(); }}),
       FALSE},
      {"cancel mode", chain({over, send(WM_CANCELMODE, 0)}), FALSE},
      {"deactivated", chain({over, send(WM_ACTIVATE, WA_INACTIVE)}), FALSE},
      {"activated", chain({over, send(WM_ACTIVATE, WA_ACTIVE)}), TRUE},
      {"disabled", chain({over, send(WM_ENABLE, FALSE)}), FALSE},
      {"inactive application, tracking on",
       chain({[](ButtonInput& t) { t.Host().PushWindowEvent(t.DialogHostWindow(), plat::host::EventKind::FocusLost); },
              over}),
       TRUE},
      {"inactive application, tracking off",
       chain({[wide](ButtonInput& t) {
                // Set in the same step and ahead of the focus loss, so the button already has the
                // setting when the application becomes inactive.
                wide(t).SetTrackInactive(FALSE);
                t.Host().PushWindowEvent(t.DialogHostWindow(), plat::host::EventKind::FocusLost);
              },
              over}),
       FALSE},
      {"hot, then the application inactive with tracking off",
       chain({[wide, over](ButtonInput& t) {
                // Tracking is off before the button becomes hot, which shows that the setting does
                // not matter while the application is active. The last move stays inside the
                // button, so leaving it cannot be the cause of the lost hot state.
                wide(t).SetTrackInactive(FALSE);
                over(t);
              },
              [](ButtonInput& t) { t.Host().PushWindowEvent(t.DialogHostWindow(), plat::host::EventKind::FocusLost); },
              [wide](ButtonInput& t) { t.MoveTo(wide(t), {5, 5}); }}),
       FALSE},
      {"not flat", chain({[wide](ButtonInput& t) { wide(t).SetFlat(FALSE, TRUE); }, over}), FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new start for each case keeps a held mouse button, a changed flat or tracking setting or
    // an inactive application from leaking into the next.
    Restart();
    std::vector<Step> steps = c.steps(*this);
    // Appended as the last step, so the state is read after all input of the case and while the
    // dialog still runs.
    steps.push_back([&] { EXPECT_EQ(Dlg().m_btnWide.m_bHot, c.bHot); });
    Run(steps);
  }
}

TEST_F(ButtonInput, AHoverCursorShowsOverTheButtonAndIsTheButtonsToDestroy) {
  // Kept outside the steps: the first creates the cursor and the last asks whether it still
  // exists.
  HCURSOR first = nullptr;
  Run({[&] {
         first = SolidIcon(8, 8, RGB(255, 0, 0));
         Dlg().m_btnWide.SetHoverCursor(first);
         MoveTo(Dlg().m_btnWide, Centre(Dlg().m_btnWide));
       },
       [&] {
         // Gives null when a system cursor is showing, and the assertion below then stops the step
         // before the image is read.
         const auto* image = std::get_if<plat::host::HeadlessHost::ImageCursor>(&Host().CurrentCursor());
         ASSERT_NE(image, nullptr);
         EXPECT_EQ(image->image.Width(), 8);
         // A pixel from the middle of the 8 by 8 image; the mask drops the top byte so that only
         // the three colour bytes are compared.
         EXPECT_EQ(plat::ColorFromPixel(image->image.Row(4)[4]) & 0xFFFFFF, RGB(255, 0, 0));
         MoveTo(Dlg(), {2, 2});
       },
       [&] {
         EXPECT_TRUE(std::holds_alternative<plat::host::SystemCursor>(Host().CurrentCursor()));
         // Setting another cursor is what must make the button destroy the first.
         Dlg().m_btnWide.SetHoverCursor(SolidIcon(8, 8, RGB(0, 0, 255)));
         ICONINFO ii;
         // The call fails for a handle that no longer names an icon, which makes it a test for
         // destruction.
         EXPECT_FALSE(::GetIconInfo(first, &ii));
       }});
}

TEST_F(ButtonInput, TheColourRequestOfTheButtonIsAnsweredWithTheNullBrushAndLeavesTheDcAlone) {
  Run({[&] {
    Canvas canvas(4, 4, RGB(1, 2, 3));
    ::SetTextColor(canvas.Dc(), RGB(7, 8, 9));
    // Sent to the dialog because a button asks its parent for its colours; the button is named in
    // the last parameter.
    const LRESULT brush = Dlg().SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(canvas.Dc()),
                                            reinterpret_cast<LPARAM>(Dlg().m_btnWide.GetSafeHwnd()));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(::GetTextColor(canvas.Dc()), RGB(7, 8, 9));
    // OPAQUE is the mode a device context starts with, so a handler that switched it to
    // transparent would show here, as a changed text colour would above.
    EXPECT_EQ(::GetBkMode(canvas.Dc()), OPAQUE);
  }});
}

// The tooltip is made inactive, so a tool with text shows nothing; once
// activated, the messages the button relays make the tip show.
TEST_F(ButtonInput, TheTooltipIsCreatedInactiveAtTheFirstMessageAndHearsEveryMessageAfter) {
  // A tooltip by default waits one double-click time with the pointer at rest. Pausing for two
  // leaves a margin: 1000 ms if that time is 500 ms. The closing move gives the button another
  // message to relay.
  auto rest = [&](POINT from, POINT to) {
    ProbeButton& b = Dlg().m_btnNumber;
    MoveTo(b, from);
    Host().Pause(2 * ::GetDoubleClickTime());
    MoveTo(b, to);
  };
  Run({[&] {
         // Must come before the pointer reaches the button, as the first message creates the tip
         // with this style. The next step looks for the 0x01 bit in the finished window.
         Dlg().m_btnNumber.SetTipStyle(WS_POPUP | 0x01);
         MoveTo(Dlg().m_btnNumber, Centre(Dlg().m_btnNumber));
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         CToolTipCtrl& tip = b.m_tip;
         ASSERT_NE(tip.GetSafeHwnd(), nullptr);
         EXPECT_EQ(::GetWindowLongW(tip.GetSafeHwnd(), GWL_STYLE) & 0x01, 0x01);
         EXPECT_EQ(tip.SendMessage(TTM_GETMAXTIPWIDTH), 400);
         // Without a tool and its text the tip would stay hidden for that reason alone, and the
         // check in the next step would prove nothing.
         EXPECT_TRUE(tip.AddTool(&b, L"Seventeen"));
         rest({3, 3}, {4, 4});
       },
       [&] {
         CToolTipCtrl& tip = Dlg().m_btnNumber.m_tip;
         EXPECT_FALSE(tip.IsWindowVisible());
         tip.Activate(TRUE);
         // The same gesture as before at other points, so the only difference that matters is the
         // activation.
         rest({5, 5}, {6, 6});
       },
       [&] { EXPECT_TRUE(Dlg().m_btnNumber.m_tip.IsWindowVisible()); }});
}

// A click on a button without menu or check-box mode opens its link: once
// that run is recorded, the clicks before it have had their chance to open.
const std::vector<std::vector<std::string>> kControlRunOnly{{"control"}};

TEST_F(ButtonInput, AMenuComesBeforeTheLinkAndItsChoiceIsPostedToItsOwner) {
  // Created before any click, so that the changed PATH is in force when a link is opened, and kept
  // until the runs have been read.
  const RecordingOpener opener;
  HMENU menu = nullptr;
  Run({[&] {
         CButtonTestDlg& d = Dlg();
         menu = TwoItemMenu();
         d.m_btnWide.SetPopupMenu(menu, d.GetSafeHwnd());
         d.m_btnWide.SetMenuNotify(d.GetSafeHwnd(), CButtonTestDlg::kMenuNotify, 7);
         // Menu and link are set on the same button, so that the click has to choose between them.
         d.m_btnWide.SetLink(L"https://example.invalid/");
         ClickAt(d.m_btnWide, Centre(d.m_btnWide));
       },
       [&] {
         // The menu loop runs: the notification came first, the button looks pushed.
         CButtonTestDlg& d = Dlg();
         EXPECT_TRUE(d.m_btnWide.m_bMenuOpen);
         EXPECT_EQ(Shown(d.m_btnWide, {0, 0}), Sys(COLOR_BTNSHADOW));
         // The notification carries the submenu that is about to open, not the menu given to
         // SetPopupMenu.
         EXPECT_EQ(d.m_menuNotifies, std::vector<HMENU>{::GetSubMenu(menu, 0)});
         const plat::host::WindowId popup = PopupWindow();
         ASSERT_NE(popup, 0u);
         CRect rc;
         d.m_btnWide.GetWindowRect(&rc);
         // The menu's top left corner sits at the button's bottom left corner.
         EXPECT_EQ(Host().Find(popup)->position.x, rc.left);
         EXPECT_EQ(Host().Find(popup)->position.y, rc.bottom);
         // The first Down selects the first item and Return chooses it, hence kMenuFirst in the
         // next step.
         Host().PushKeyPress(popup, VK_DOWN);
         Host().PushKeyPress(popup, VK_RETURN);
       },
       [&] {
         CButtonTestDlg& d = Dlg();
         EXPECT_FALSE(d.m_btnWide.m_bMenuOpen);
         EXPECT_EQ(d.m_menuCommands, std::vector<WPARAM>{CButtonTestDlg::kMenuFirst});
         // A click that opens a menu is still reported to the dialog, and just once.
         EXPECT_EQ(d.m_clicks, (std::vector<Click>{{IDC_WIDE, d.m_btnWide.GetSafeHwnd()}}));
         // Closed, with the pointer still over it: the raised edge of the hot look.
         EXPECT_EQ(Shown(d.m_btnWide, {0, 0}), Sys(COLOR_BTNHIGHLIGHT));
         // A click without the press and release that repaint the button:
         // the pushed look comes from the open menu alone.
         d.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_WIDE, BN_CLICKED), reinterpret_cast<LPARAM>(d.m_btnWide.GetSafeHwnd()));
       },
       [&] {
         CButtonTestDlg& d = Dlg();
         EXPECT_TRUE(d.m_btnWide.m_bMenuOpen);
         EXPECT_EQ(Shown(d.m_btnWide, {0, 0}), Sys(COLOR_BTNSHADOW));
         ASSERT_NE(PopupWindow(), 0u);
         // Escape closes the menu without a choice.
         Host().PushKeyPress(PopupWindow(), VK_ESCAPE);
       },
       [&] {
         // Cancelled: nothing is posted, but the notification was sent again.
         CButtonTestDlg& d = Dlg();
         EXPECT_EQ(Shown(d.m_btnWide, {0, 0}), Sys(COLOR_BTNHIGHLIGHT));
         // Still the one command from the first menu, while the notifications and clicks have gone
         // up to two.
         EXPECT_EQ(d.m_menuCommands.size(), 1u);
         EXPECT_EQ(d.m_menuNotifies.size(), 2u);
         EXPECT_EQ(d.m_clicks.size(), 2u);
         d.m_btnNext.SetLink(L"control");
         ClickAt(d.m_btnNext, Centre(d.m_btnNext));
       }});
  // Compared as a whole: had either click on m_btnWide opened its link, there would be a second
  // run with another argument.
  EXPECT_EQ(opener.Runs(), kControlRunOnly);
}

TEST_F(ButtonInput, InCheckBoxModeAClickOpensNeitherMenuNorLink) {
  const RecordingOpener opener;
  Run({[&] {
         CButtonTestDlg& d = Dlg();
         // Menu, notification and link are all set, so only the check-box mode can be what holds
         // them back.
         d.m_btnCheck.SetPopupMenu(TwoItemMenu(), d.GetSafeHwnd());
         d.m_btnCheck.SetMenuNotify(d.GetSafeHwnd(), CButtonTestDlg::kMenuNotify, 0);
         d.m_btnCheck.SetLink(L"https://example.invalid/");
         ClickAt(d.m_btnCheck, Centre(d.m_btnCheck));
       },
       [&] {
         EXPECT_EQ(PopupWindow(), 0u);
         EXPECT_TRUE(Dlg().m_menuNotifies.empty());
         // Shows that the click arrived; otherwise the missing menu and notification could simply
         // mean that nothing was clicked.
         EXPECT_EQ(Dlg().m_btnCheck.m_nToggleState, 1);
         Dlg().m_btnNext.SetLink(L"control");
         ClickAt(Dlg().m_btnNext, Centre(Dlg().m_btnNext));
       }});
  EXPECT_EQ(opener.Runs(), kControlRunOnly);
}

TEST_F(ButtonInput, ALinkIsOpenedByTheDesktopOpenerAsOneArgumentAndTheClickStillReported) {
  const RecordingOpener opener;
  // Holds characters that a shell would act on: a space, an ampersand, a command substitution and
  // a semicolon. Passed on as one argument, the text arrives unchanged; run through a shell, it
  // would be split and the touch command carried out.
  const std::wstring link = L"https://example.invalid/a b?x=1&y=$(touch /tmp/button-pwned);z";
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    // With its terminator this text needs 261 characters. It is refused outright, and the empty
    // m_szLink shows that no shortened part of it was stored.
    EXPECT_FALSE(b.SetLink(std::wstring(260, L'x').c_str()));
    EXPECT_EQ(b.m_szLink[0], L'\0');
    EXPECT_TRUE(b.SetLink(link.c_str()));
    ClickAt(b, Centre(b));
  }});
  // Narrowing character by character works because the link is plain ASCII.
  EXPECT_EQ(opener.Runs(), std::vector<std::vector<std::string>>{{std::string(link.begin(), link.end())}});
  // The file would exist if a shell had carried out the command inside the link.
  EXPECT_FALSE(std::filesystem::exists("/tmp/button-pwned"));
  EXPECT_EQ(Dlg().m_clicks.size(), 1u);
}

}  // namespace
}  // namespace controls_test
