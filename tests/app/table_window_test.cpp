// The program's table window through real input on a headless desktop.
#include <string>

#include "gdi/inspect.h"
#include "table_test_support.h"
#include "user/window_system.h"

namespace app_test {
namespace {

// The label's text after a group that yields no suggestion. The umlaut is spelled as an escape, so
// the comparison holds whatever encoding the compiler assumes for the source.
const std::wstring kNoSuggestion = L"W\u00e4hlen Sie mindestens 4 Zahlen";

std::wstring SuggestionText(int n) { return L"Setze auf die Zahl " + std::to_wstring(n); }

class TableWindow : public TableTest {};

// Asks the window system whether an icon handle still stands for something: GetIconInfo fails on a
// destroyed icon. The marker test calls this with handles it saved earlier, to see that the icons
// were destroyed and not just dropped from their slots.
bool IconAlive(HICON hIcon) {
  ICONINFO ii;
  if (!GetIconInfo(hIcon, &ii)) return false;
  // On success GetIconInfo hands over new bitmaps that the caller must delete, or the question
  // itself would leave objects behind. The colour bitmap is null for a black-and-white icon, hence
  // the check.
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  return true;
}

// The control's rectangle in the table's client coordinates. A RECT is laid out like two POINTs,
// so a count of 2 converts both corners in one call; with 1 the right and bottom edges would stay
// in screen coordinates.
RECT RectInTable(HWND table, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(TableWindow, OpensCentredWithTheTableLayoutAndTheFocusOnZero) {
  // A false result is the good one here: an MFC program whose InitInstance returns FALSE ends
  // without entering its main message loop, which suits a program that is done once its window
  // closes.
  EXPECT_FALSE(Run({[&] {
    const HWND table = Table();
    wchar_t caption[32];
    GetWindowTextW(table, caption, 32);
    EXPECT_STREQ(caption, L"Spinora");
    RECT window;
    GetWindowRect(table, &window);
    // Half of what the 1280 x 800 desktop leaves beside a 620 x 190 window, which puts the corner
    // at (330, 305).
    EXPECT_EQ(window.left, (1280 - 620) / 2);
    EXPECT_EQ(window.top, (800 - 190) / 2);
    EXPECT_EQ(Label(), L"");
    EXPECT_EQ(GetFocus(), NumberButton(0));
    EXPECT_TRUE(Marked().empty());

    ExpectDesignedLayout();
  }}));
}

TEST_F(TableWindow, GivesTheLabelAndTheButtonsTheirFontsAndColours) {
  Run({[&] {
    LOGFONTW lf{};
    const auto label = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(Table(), IDC_MESSAGE), WM_GETFONT, 0, 0));
    ASSERT_EQ(label, CSpinoraDlgProbe::MessageFont().GetSafeHandle());
    ASSERT_TRUE(GetObjectW(label, sizeof lf, &lf));
    // A positive lfHeight asks for the height of the character cell; a negative one would ask for
    // the height of the characters themselves and give larger letters.
    EXPECT_EQ(lf.lfHeight, 35);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, L"Bernard MT Condensed");
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    for (int n = 0; n <= 36; ++n) {
      const auto font = reinterpret_cast<HFONT>(SendMessageW(NumberButton(n), WM_GETFONT, 0, 0));
      ASSERT_EQ(font, CSpinoraDlgProbe::NumberFont().GetSafeHandle()) << n;
      const CButtonST& button = CSpinoraDlgProbe::Button(n);
      for (BYTE slot : {BTN_SLOT_BK_HOT, BTN_SLOT_BK_NORMAL, BTN_SLOT_BK_FOCUS}) {
        EXPECT_EQ(CButtonSTProbe::SlotColor(button, slot), RGB(77, 77, 77)) << n;
      }
      for (BYTE slot : {BTN_SLOT_FG_HOT, BTN_SLOT_FG_NORMAL, BTN_SLOT_FG_FOCUS}) {
        EXPECT_EQ(CButtonSTProbe::SlotColor(button, slot), RGB(255, 255, 255)) << n;
      }
      EXPECT_FALSE(CButtonSTProbe::FlatBorder(button)) << n;
    }
    // One look at the description is enough, since the loop has shown that the 37 buttons share
    // this font.
    ASSERT_TRUE(GetObjectW(CSpinoraDlgProbe::NumberFont().GetSafeHandle(), sizeof lf, &lf));
    EXPECT_EQ(lf.lfHeight, 30);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_STREQ(lf.lfFaceName, L"Times New Roman");
  }});
}

// Each row is a group clicked at the buttons; after its fourth click the
// label and the marker show the outcome.
TEST_F(TableWindow, EveryFourthClickShowsTheSuggestionAndMarksItsButton) {
  // The group in click order, since order can change the result: 0, 36, 36, 36 gives 36, but 36,
  // 36, 36, 0 gives 0. Zero is a real suggestion, so 7, 7, 7, 28 must mark button 0, while 10, 10,
  // 10, 30 must mark nothing.
  struct Row {
    int numbers[4];
    int suggestion;
  };
  const Row rows[] = {
      {{1, 2, 3, 4}, 10},  {{1, 2, 3, 1}, 2},   {{1, 1, 2, 1}, 2},   {{1, 3, 4, 1}, 4},
      {{1, 1, 2, 3}, 4},   {{0, 1, 2, 3}, 9},   {{0, 6, 0, 6}, 36},  {{0, 1, 36, 1}, 1},
      {{0, 10, 10, 5}, 5}, {{2, 10, 20, 10}, 3}, {{2, 11, 11, 5}, 2}, {{2, 0, 8, 15}, 4},
      {{1, 10, 10, 4}, 2}, {{7, 7, 7, 28}, 0},  {{10, 10, 10, 30}, SUGGESTION_NONE},
      {{36, 36, 36, 36}, SUGGESTION_NONE},      {{0, 36, 36, 36}, 36}, {{1, 36, 36, 36}, 18},
      {{36, 36, 36, 0}, 0}, {{5, 0, 0, 7}, 0},  {{0, 0, 0, 0}, 0},
  };
  // Two steps per row: the clicks are handled after the step that makes them has returned, so
  // their outcome can be read in the next step at the earliest.
  std::vector<std::function<void()>> steps;
  for (const Row& row : rows) {
    steps.push_back([&, row] {
      for (int n : row.numbers) ClickNumber(n);
    });
    steps.push_back([&, row] {
      const bool none = row.suggestion == SUGGESTION_NONE;
      EXPECT_EQ(Label(), none ? kNoSuggestion : SuggestionText(row.suggestion)) << row.numbers[0];
      EXPECT_EQ(Marked(), none ? std::vector<int>{} : std::vector<int>{row.suggestion}) << row.numbers[0];
      // A finished group leaves the count at 0. The rows share one run, so a leftover here would
      // shift the grouping of the rows that follow.
      EXPECT_EQ(CSpinoraDlgProbe::Entered(), 0);
    });
  }
  Run(steps);
}

TEST_F(TableWindow, TheNextClickTakesTheMarkerAwayButTheLabelStaysUntilTheGroupIsComplete) {
  // Filled in one step and checked in a later one, so the handles live outside the lambdas.
  HICON marker[2] = {};
  Run({
      [&] {
        ClickNumber(1);
        ClickNumber(2);
        ClickNumber(3);
      },
      [&] {
        // Within the first group nothing shows yet.
        EXPECT_EQ(Label(), L"");
        EXPECT_TRUE(Marked().empty());
        ClickNumber(4);
      },
      [&] {
        EXPECT_EQ(Label(), SuggestionText(10));
        EXPECT_EQ(Marked(), std::vector<int>{10});
        // The marker fills both icon slots, with two handles of its own.
        for (int slot : {0, 1}) marker[slot] = CButtonSTProbe::Icon(CSpinoraDlgProbe::Button(10), slot);
        EXPECT_NE(marker[1], nullptr);
        EXPECT_NE(marker[0], marker[1]);
        ClickNumber(5);
      },
      [&] {
        EXPECT_TRUE(Marked().empty());
        for (int slot : {0, 1}) {
          EXPECT_EQ(CButtonSTProbe::Icon(CSpinoraDlgProbe::Button(10), slot), nullptr);
          // Empty slots alone would not show that the icons are gone; the saved handles do.
          EXPECT_FALSE(IconAlive(marker[slot]));
        }
        EXPECT_EQ(Label(), SuggestionText(10));
        for (int n : {1, 2, 3}) ClickNumber(n);
      },
      [&] {
        // 5, 1, 2, 3: 3 x 3 / 6 = 1.5, to the even 2.
        EXPECT_EQ(Label(), SuggestionText(2));
        EXPECT_EQ(Marked(), std::vector<int>{2});
        for (int n : {1, 2, 3, 4}) ClickNumber(n);
      },
      [&] {
        // The marker has moved: the first click of this group took it from 2, and the fourth put
        // it on 10.
        EXPECT_EQ(Marked(), std::vector<int>{10});
        // The marked number itself starts the next group like any other.
        ClickNumber(10);
      },
      [&] {
        EXPECT_TRUE(Marked().empty());
        // The count of 1 shows that the click on the marked button both removed the marker and
        // entered 10. The next three clicks make the group 10, 10, 10, 30, which has no
        // suggestion.
        EXPECT_EQ(CSpinoraDlgProbe::Entered(), 1);
        for (int n : {10, 10, 30}) ClickNumber(n);
      },
      [&] {
        EXPECT_EQ(Label(), kNoSuggestion);
        EXPECT_TRUE(Marked().empty());
        for (int n : {1, 2, 3, 4}) ClickNumber(n);
      },
      [&] {
        EXPECT_EQ(Marked(), std::vector<int>{10});
        // Zero is a number like the others: 0, 1, 2, 3 gives 9.
        for (int n : {0, 1, 2, 3}) ClickNumber(n);
      },
      [&] { EXPECT_EQ(Label(), SuggestionText(9)); },
  });
}

TEST_F(TableWindow, FromTheStartArrowsKeepTheFocusOnTheNumbersAndEnterEntersTheNumber) {
  // Each arrow gets a run of its own, so that it starts from the opening focus and not from where
  // the previous arrow left it.
  for (const UINT arrow : {VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT}) {
    SCOPED_TRACE(arrow);
    int focused = -1;
    Run({[&] { Key(arrow); },
         [&] {
           // The identifiers of the number buttons follow one another from IDC_NUMBER_0, so the
           // difference is the number itself.
           focused = GetDlgCtrlID(GetFocus()) - IDC_NUMBER_0;
           EXPECT_TRUE(focused >= 0 && focused <= 36) << "the focus left the numbers";
           // Enter has to act as a click on the focused number. The next step sees that in the
           // count, and it would not run if Enter had closed the window.
           Key(VK_RETURN);
         },
         [&] { EXPECT_EQ(CSpinoraDlgProbe::Entered(), 1); }});
  }
}

TEST_F(TableWindow, EscapeTheCloseBoxAndAltF4EndTheProgramInTheMiddleOfAGroup) {
  const std::function<void()> closers[] = {
      [&] { Key(VK_ESCAPE); },
      [&] { Host().PushWindowEvent(HostWindow(), plat::host::EventKind::CloseRequested); },
      [&] {
        // Alt goes down before F4 and up after it, so that F4 arrives while Alt is held.
        Host().PushKeyDown(HostWindow(), VK_MENU);
        Key(VK_F4);
        Host().PushKeyUp(HostWindow(), VK_MENU);
      },
  };
  // The closer has to end the run by itself: the false argument keeps Run from sending its own
  // Escape, and the last step fails the test if the window is still there to run it.
  for (const auto& close : closers) {
    const BOOL result = Run({[&] { ClickNumber(7), ClickNumber(8); }, close,
                             [] { ADD_FAILURE() << "the table window stayed open"; }},
                            false);
    EXPECT_FALSE(result);
    EXPECT_EQ(StepsRun(), 2u);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  }
}

TEST_F(TableWindow, TabAndShiftTabWalkTheNumbersInOrderAndWrap) {
  std::vector<std::function<void()>> steps;
  // Forward from 0 through 36 and round to 0; then back the same way.
  for (int i = 1; i <= 37; ++i) {
    steps.push_back([&, i] {
      // Before tab i the focus has moved i - 1 times from 0. Before tab 37 it is on 36, and that
      // tab takes it round to 0, which the first backward step checks.
      EXPECT_EQ(GetFocus(), NumberButton((i - 1) % 37)) << "before tab " << i;
      Key(VK_TAB);
    });
  }
  for (int i = 1; i <= 37; ++i) {
    steps.push_back([&, i] {
      // Counts down from 37, modulo 37: 0 before the first Shift+Tab, 36 before the second and 1
      // before the last. The step added after the loop sees the final 0.
      EXPECT_EQ(GetFocus(), NumberButton((37 - (i - 1)) % 37)) << "before shift+tab " << i;
      Host().PushKeyDown(HostWindow(), VK_SHIFT);
      Key(VK_TAB);
      Host().PushKeyUp(HostWindow(), VK_SHIFT);
    });
  }
  steps.push_back([&] { EXPECT_EQ(GetFocus(), NumberButton(0)); });
  Run(steps);
}

TEST_F(TableWindow, AQuickDoubleClickEntersTheNumberTwice) {
  auto doubleClick = [&](int n) {
    const HWND button = NumberButton(n);
    RECT r;
    GetClientRect(button, &r);
    POINT pt{r.right / 2, r.bottom / 2};
    MapWindowPoints(button, Table(), &pt, 1);
    Host().PushDoubleClick(HostWindow(), pt);
  };
  Run({[&] { doubleClick(5); },
       [&] {
         // Windows reports the second press of a quick pair as a double-click message in place of
         // a button-down, so a button that heeded button-downs alone would count 1 here.
         EXPECT_EQ(CSpinoraDlgProbe::Entered(), 2);
         EXPECT_EQ(GetFocus(), NumberButton(5));
         doubleClick(7);
       },
       [&] {
         // The group is now 5, 5, 7, 7. The expected value comes from the program's own rule,
         // because this test is about the input and not the arithmetic.
         const int suggestion = CSpinoraDlgProbe::Suggest(5, 5, 7, 7);
         EXPECT_EQ(Label(), suggestion == SUGGESTION_NONE ? kNoSuggestion : SuggestionText(suggestion));
         EXPECT_EQ(CSpinoraDlgProbe::Entered(), 0);
       }});
}

TEST_F(TableWindow, ASystemColourChangeGivesEveryNumberButtonTheSystemColours) {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  // Read before the run and put back after it, since the system colours outlast the window and
  // later tests would otherwise see the changed ones.
  const COLORREF saved[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  const COLORREF face = RGB(0x33, 0x66, 0x99);
  const COLORREF text = RGB(0x00, 0xAA, 0x00);
  Run({[&] {
         const COLORREF colors[] = {face, text};
         SetSysColors(2, elements, colors);
       },
       [&] {
         for (int n = 0; n <= 36; ++n) {
           const CButtonST& button = CSpinoraDlgProbe::Button(n);
           for (BYTE slot = 0; slot < BTN_SLOT_COUNT; ++slot) {
             // Even slots hold backgrounds and odd ones text colours, so the slot number alone
             // tells which system colour to expect.
             EXPECT_EQ(CButtonSTProbe::SlotColor(button, slot), slot % 2 == 0 ? face : text) << n;
           }
           EXPECT_FALSE(CButtonSTProbe::FlatBorder(button)) << n;
         }
         // What the desktop shows of button 17's face, just inside its edge.
         const RECT r = RectInTable(Table(), NumberButton(17));
         const plat::Surface* shown = Host().Snapshot(HostWindow());
         ASSERT_NE(shown, nullptr);
         EXPECT_EQ(plat::ColorFromPixel(shown->Row(r.top + 1)[r.left + 1]) & 0xFFFFFF, face);
       }});
  SetSysColors(2, elements, saved);
}

TEST_F(TableWindow, ARunEndingWithTheMarkerShownLeavesNoObjectOrWindowBehind) {
  // A first run makes what the platform keeps for every later one.
  Run({});
  const std::size_t objects = plat::gdi::LiveObjectCount();
  const std::size_t windows = plat::user::WindowSystem::Get().windows.Size();
  Run({[&] {
         for (int n : {1, 2, 3, 4}) ClickNumber(n);
       },
       [&] {
         EXPECT_EQ(Marked(), std::vector<int>{10});
         // Shows that the count does rise while the window is up; without this, a counter that
         // stood still would pass the check after the run.
         EXPECT_GT(plat::gdi::LiveObjectCount(), objects);
       }});
  // The run ended with the marker's icons still in button 10, so closing the window has to free
  // those as well.
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
  EXPECT_EQ(plat::user::WindowSystem::Get().windows.Size(), windows);
}

}  // namespace
}  // namespace app_test
