// TrackPopupMenuEx through real input: the menu appears as a window of the
// headless desktop, and the test's script clicks its pixels and presses keys
// while the menu's own loop runs.
#include <functional>
#include <memory>
#include <vector>

#include "base/surface.h"
#include "test_support.h"

namespace user_test {
namespace {

constexpr UINT kRed = 101;
constexpr UINT kBlack = 102;
constexpr UINT kGreen = 103;
constexpr UINT kOdd = 104;

// Positions in the test menu: Red, a separator, Black (grayed), Green
// (checked), More (a sub-menu), Odd.
enum { kRedAt, kSeparatorAt, kBlackAt, kGreenAt, kMoreAt, kOddAt, kItems };

// The menu window's layout: a three-pixel frame (a raised two-pixel edge and
// a one-pixel gap), text items as high as the menu font plus three pixels
// above and below, nine-pixel separators, and a twenty-pixel column for the
// check mark left of the text.
constexpr int kFrame = 3;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 20;

using Steps = std::vector<std::function<void()>>;

class PopupMenus : public WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    dialog_ = OpenDialog();
    menu_ = CreatePopupMenu();
    more_ = CreatePopupMenu();
    AppendMenuW(more_, MF_STRING, 201, L"Even");
    AppendMenuW(menu_, MF_STRING, kRed, L"Red");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, kBlack, L"Black");
    AppendMenuW(menu_, MF_STRING | MF_CHECKED, kGreen, L"Green");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(more_), L"More");
    AppendMenuW(menu_, MF_STRING, kOdd, L"Odd");
    ASSERT_EQ(GetMenuItemCount(menu_), kItems);
    RECT r;
    GetWindowRect(dialog_, &r);
    at_ = {r.left + 20, r.top + 30};
  }
  void TearDown() override {
    DestroyMenu(menu_);
    WindowSystemTest::TearDown();
  }

  // The script runs one step each time the desktop has nothing more to
  // deliver: the menu's window exists from the first step on.
  void OnIdle(Steps steps) {
    auto shared = std::make_shared<Steps>(std::move(steps));
    auto next = std::make_shared<std::size_t>(0);
    Host().SetIdle([shared, next] {
      if (*next < shared->size()) (*shared)[(*next)++]();
    });
  }

  BOOL Track(UINT flags) { return TrackPopupMenuEx(menu_, flags, at_.x, at_.y, dialog_, nullptr); }

  // The desktop window that shows the menu; 0 while there is none.
  plat::host::WindowId MenuWindow() {
    for (const plat::host::WindowId id : Host().Windows()) {
      if (Host().Find(id)->popup) return id;
    }
    return 0;
  }

  int ItemHeight() const {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight + 6;
  }

  int Height(int position) const { return position == kSeparatorAt ? kSeparatorHeight : ItemHeight(); }
  // The first row of the item at `position` in the menu window.
  int Top(int position) const {
    int y = kFrame;
    for (int i = 0; i < position; ++i) y += Height(i);
    return y;
  }
  POINT InItem(int position) const { return {kCheckColumn + 5, Top(position) + Height(position) / 2}; }

  void ClickItem(int position) { Host().PushClick(MenuWindow(), InItem(position)); }
  void Keys(const std::vector<UINT>& keys) {
    for (const UINT vk : keys) Host().PushKeyPress(HostWindow(dialog_), vk);
  }

  COLORREF MenuPixel(POINT pt) {
    const plat::Surface* shown = Host().Snapshot(MenuWindow());
    if (!shown || !shown->Contains(pt.x, pt.y)) return CLR_INVALID;
    return plat::ColorFromPixel(shown->Row(pt.y)[pt.x]);
  }

  // The darkest and the lightest pixel of a rectangle of the menu window, by
  // the sum of the channels.
  std::pair<COLORREF, COLORREF> DarkestAndLightest(const RECT& r) {
    std::pair<COLORREF, COLORREF> found{CLR_INVALID, CLR_INVALID};
    auto sum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        const COLORREF c = MenuPixel({x, y});
        if (found.first == CLR_INVALID || sum(c) < sum(found.first)) found.first = c;
        if (found.second == CLR_INVALID || sum(c) > sum(found.second)) found.second = c;
      }
    }
    return found;
  }

  // Glyph edges are blended into the background: the strongest pixel of
  // a text is within a few steps of the text colour.
  static bool NearlyTheColour(COLORREF c, COLORREF expected) {
    auto near = [](int a, int b) { return a - b <= 16 && b - a <= 16; };
    return near(GetRValue(c), GetRValue(expected)) && near(GetGValue(c), GetGValue(expected)) &&
           near(GetBValue(c), GetBValue(expected));
  }

  HWND dialog_ = nullptr;
  HMENU menu_ = nullptr;
  HMENU more_ = nullptr;
  POINT at_{};
};

TEST_F(PopupMenus, AClickOnAnItemReturnsItsIdAndThePopupWindowGoesAway) {
  const plat::host::WindowId active = Host().Active();
  plat::host::WindowId shownIn = 0;
  OnIdle({[&] {
    shownIn = MenuWindow();
    ASSERT_NE(shownIn, 0u);
    const auto* window = Host().Find(shownIn);
    EXPECT_TRUE(window->popup);
    EXPECT_EQ(window->show, plat::host::ShowMode::Normal);
    EXPECT_EQ(window->position.x, at_.x);
    EXPECT_EQ(window->position.y, at_.y);
    EXPECT_EQ(Host().Active(), active) << "the menu took the desktop's focus";
    EXPECT_EQ(GetActiveWindow(), dialog_);
    EXPECT_EQ(GetCapture(), WindowFromPoint(at_));
    ClickItem(kGreenAt);
  }});
  EXPECT_EQ(Track(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON), static_cast<BOOL>(kGreen));
  EXPECT_EQ(Host().Find(shownIn), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetActiveWindow(), dialog_);
  Pump(dialog_);
  EXPECT_TRUE(Recorded().commands.empty()) << "TPM_RETURNCMD sends nothing";
}

TEST_F(PopupMenus, ClicksOnItemsThatCannotBeChosenLeaveTheMenuOpen) {
  for (const int position : {kSeparatorAt, kBlackAt, kMoreAt}) {
    SCOPED_TRACE(position);
    OnIdle({[&] { ClickItem(position); }, [&] { ClickItem(kOddAt); }});
    EXPECT_EQ(Track(TPM_RETURNCMD), static_cast<BOOL>(kOdd));
  }
}

TEST_F(PopupMenus, TheRightButtonChoosesOnlyWithTpmRightButton) {
  OnIdle({[&] { Host().PushClick(MenuWindow(), InItem(kRedAt), plat::host::MouseButton::Right); },
          [&] { Keys({VK_ESCAPE}); }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
  OnIdle({[&] { Host().PushClick(MenuWindow(), InItem(kRedAt), plat::host::MouseButton::Right); }});
  EXPECT_EQ(Track(TPM_RETURNCMD | TPM_RIGHTBUTTON), static_cast<BOOL>(kRed));
}

// A release without a press inside the menu, like the end of the click that
// opened it, chooses nothing.
TEST_F(PopupMenus, AReleaseAloneChoosesNothing) {
  OnIdle({[&] { Host().PushMouseRelease(MenuWindow(), InItem(kRedAt)); }, [&] { Keys({VK_ESCAPE}); }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
}

TEST_F(PopupMenus, UpAndDownMoveOverTheItemsThatCanBeChosenAndEnterChooses) {
  const struct {
    std::vector<UINT> keys;
    UINT chosen;
  } cases[] = {
      {{VK_DOWN, VK_RETURN}, kRed},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, kGreen},  // past the separator and the grayed item
      {{VK_UP, VK_RETURN}, kOdd},               // from the end
      {{VK_UP, VK_UP, VK_RETURN}, kGreen},      // past the sub-menu item
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, kRed},  // round the end
      {{VK_DOWN, VK_UP, VK_RETURN}, kOdd},                      // round the start
      {{VK_RETURN, VK_ESCAPE}, 0},                              // nothing highlighted: Enter does nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    OnIdle({[&] { Keys(c.keys); }});
    EXPECT_EQ(Track(TPM_RETURNCMD), static_cast<BOOL>(c.chosen));
  }
}

// The desktop taking the menu down (a Wayland compositor's popup_done, for
// a click on another program) ends it as a click outside does.
TEST_F(PopupMenus, EscapeAClickOutsideOrLosingActivationDismissTheMenuAndNothingIsPosted) {
  const HWND one = GetDlgItem(dialog_, IDC_ONE);
  const struct {
    const char* name;
    std::function<void()> dismiss;
  } cases[] = {
      {"Escape", [&] { Keys({VK_ESCAPE}); }},
      {"click outside on a button", [&] { Click(one, Centre(one)); }},
      {"activation lost", [&] { Host().PushWindowEvent(HostWindow(dialog_), plat::host::EventKind::FocusLost); }},
      {"the desktop took it down",
       [&] { Host().PushWindowEvent(MenuWindow(), plat::host::EventKind::PopupDismissed); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded().commands.clear();
    SetActiveWindow(dialog_);
    bool stillOpen = false;
    // The last step runs only if the menu still waits for input.
    OnIdle({[&] { Host().PushMouseMove(MenuWindow(), InItem(kRedAt)); }, c.dismiss,
            [&] { stillOpen = true; }});
    EXPECT_EQ(Track(0), TRUE);
    EXPECT_FALSE(stillOpen);
    Pump(dialog_);
    // What dismissed the menu went no further: the button under the click was
    // not clicked, the dialog did not hear Escape.
    EXPECT_TRUE(Recorded().commands.empty());
  }
}

// Without a window manager, the desktop gives the focus to every window
// shown, the menu's too: the program keeps its activation and the menu
// stays open.
TEST_F(PopupMenus, FocusPassingToTheMenusOwnWindowKeepsItOpen) {
  // The menu's desktop window is a popup of the dialog's that takes the input.
  OnIdle({[&] {
    const auto* menu = Host().Find(MenuWindow());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->owner, HostWindow(dialog_));
    EXPECT_TRUE(menu->grabsInput);
    Keys({VK_ESCAPE});
  }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);

  OnIdle({[&] {
            Host().PushWindowEvent(HostWindow(dialog_), plat::host::EventKind::FocusLost);
            Host().PushWindowEvent(MenuWindow(), plat::host::EventKind::FocusGained);
          },
          [&] {
            EXPECT_EQ(GetActiveWindow(), dialog_);
            ClickItem(kOddAt);
          }});
  EXPECT_EQ(Track(TPM_RETURNCMD), static_cast<BOOL>(kOdd));
  EXPECT_EQ(GetActiveWindow(), dialog_);
}

TEST_F(PopupMenus, WithoutTpmReturnCmdTheChoiceIsPostedToTheOwnerUnlessTpmNoNotify) {
  const struct {
    UINT flags;
    std::vector<Command> posted;
  } cases[] = {{0, {{static_cast<int>(kGreen), 0}}},
               {TPM_NONOTIFY, {}},
               {TPM_RIGHTBUTTON, {{static_cast<int>(kGreen), 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    Recorded().commands.clear();
    OnIdle({[&] { ClickItem(kGreenAt); }});
    EXPECT_EQ(Track(c.flags), TRUE);
    EXPECT_TRUE(Recorded().commands.empty()) << "posted, not sent";
    Pump(dialog_);
    EXPECT_EQ(Recorded().commands, c.posted);
  }
}

int g_paints = 0;

LRESULT CALLBACK PaintCountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_paints;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(PopupMenus, OtherWindowsKeepPaintingWhileTheMenuIsOpen) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaintCountingProc;
  wc.lpszClassName = L"PaintCounting";
  RegisterClassW(&wc);
  const HWND other = CreateWindowExW(0, L"PaintCounting", L"other", WS_POPUP | WS_VISIBLE, 600, 500, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(dialog_);
  Pump();
  g_paints = 0;
  int paintsWhileOpen = 0;
  OnIdle({[&] {
            InvalidateRect(other, nullptr, TRUE);
            Host().PushMouseMove(MenuWindow(), InItem(kOddAt));
          },
          [&] {
            paintsWhileOpen = g_paints;
            EXPECT_NE(MenuWindow(), 0u);
            Keys({VK_ESCAPE});
          }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
  EXPECT_EQ(paintsWhileOpen, 1);
  DestroyWindow(other);
}

TEST_F(PopupMenus, TheMenuIsDrawnInTheSystemColoursWithTheHotItemHighlighted) {
  const COLORREF menu = GetSysColor(COLOR_MENU);
  OnIdle({[&] { Host().PushMouseMove(MenuWindow(), InItem(kRedAt)); },
          [&] {
            Host().WriteSnapshot(MenuWindow(), "/tmp/menu.png");
            const SIZE size = Host().Find(MenuWindow())->clientSize;
            EXPECT_EQ(size.cy, Top(kItems) + kFrame);
            // The raised edge, outer then inner.
            EXPECT_EQ(MenuPixel({0, 0}), GetSysColor(COLOR_3DLIGHT));
            EXPECT_EQ(MenuPixel({1, 1}), GetSysColor(COLOR_3DHIGHLIGHT));
            EXPECT_EQ(MenuPixel({size.cx - 1, size.cy - 1}), GetSysColor(COLOR_3DDKSHADOW));
            EXPECT_EQ(MenuPixel({size.cx - 2, size.cy - 2}), GetSysColor(COLOR_3DSHADOW));
            EXPECT_EQ(MenuPixel({2, 2}), menu);
            // The etched separator across the item's width.
            const int line = Top(kSeparatorAt) + kSeparatorHeight / 2 - 1;
            EXPECT_EQ(MenuPixel({kFrame, line}), GetSysColor(COLOR_3DSHADOW));
            EXPECT_EQ(MenuPixel({size.cx - kFrame - 1, line + 1}), GetSysColor(COLOR_3DHIGHLIGHT));
            // The hot item fills its row; the others keep the menu's colour.
            const int right = size.cx - kFrame;
            auto row = [&](int position, LONG left, LONG rightEdge) {
              return RECT{left, Top(position), rightEdge, Top(position) + ItemHeight()};
            };
            EXPECT_EQ(MenuPixel({kFrame, Top(kRedAt)}), GetSysColor(COLOR_HIGHLIGHT));
            EXPECT_EQ(MenuPixel({right - 1, Top(kRedAt) + ItemHeight() - 1}), GetSysColor(COLOR_HIGHLIGHT));
            EXPECT_EQ(MenuPixel({kFrame, Top(kOddAt)}), menu);
            // Text: the hot item's in the highlight text colour, a grayed item's
            // in gray, the others' in the menu text colour.
            EXPECT_PRED2(NearlyTheColour, DarkestAndLightest(row(kRedAt, kCheckColumn, right)).second,
                         GetSysColor(COLOR_HIGHLIGHTTEXT));
            EXPECT_PRED2(NearlyTheColour, DarkestAndLightest(row(kBlackAt, kCheckColumn, right)).first,
                         GetSysColor(COLOR_GRAYTEXT));
            EXPECT_PRED2(NearlyTheColour, DarkestAndLightest(row(kOddAt, kCheckColumn, right)).first,
                         GetSysColor(COLOR_MENUTEXT));
            // The check mark of the checked item, and no mark beside the others.
            EXPECT_EQ(DarkestAndLightest(row(kGreenAt, kFrame, kCheckColumn)).first, GetSysColor(COLOR_MENUTEXT));
            EXPECT_EQ(DarkestAndLightest(row(kOddAt, kFrame, kCheckColumn)).first, menu);
            Keys({VK_ESCAPE});
          }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
}

TEST_F(PopupMenus, TheMenuIsMovedInsideTheWorkArea) {
  Host().SetWorkArea({0, 40, 1280, 760});
  const struct {
    POINT requested;
    bool keepsX, keepsY;  // else against the right (left) or bottom (top) edge
  } cases[] = {
      {{100, 100}, true, true}, {{1270, 100}, false, true}, {{100, 750}, true, false}, {{-50, 10}, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested.x * 10000 + c.requested.y);
    POINT shownAt{};
    SIZE size{};
    OnIdle({[&] {
      shownAt = Host().Find(MenuWindow())->position;
      size = Host().Find(MenuWindow())->clientSize;
      Keys({VK_ESCAPE});
    }});
    TrackPopupMenuEx(menu_, TPM_RETURNCMD, c.requested.x, c.requested.y, dialog_, nullptr);
    const LONG x = c.keepsX ? c.requested.x : c.requested.x < 0 ? 0 : 1280 - size.cx;
    const LONG y = c.keepsY ? c.requested.y : c.requested.y < 40 ? 40 : 760 - size.cy;
    EXPECT_EQ(shownAt.x, x);
    EXPECT_EQ(shownAt.y, y);
  }
}

TEST_F(PopupMenus, UnusableArgumentsAndASecondMenuAreRefusedWithoutAWindow) {
  const auto hostWindows = Host().Windows();
  TPMPARAMS params{sizeof(TPMPARAMS), {0, 0, 10, 10}};
  EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 10, nullptr, nullptr));
  EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 10, reinterpret_cast<HWND>(menu_), nullptr));
  EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD | 0x0004, 10, 10, dialog_, nullptr));  // centred: not offered
  EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 10, 10, dialog_, &params));
  EXPECT_EQ(Host().Windows(), hostWindows);

  BOOL second = TRUE;
  OnIdle({[&] {
    second = TrackPopupMenuEx(more_, TPM_RETURNCMD, 10, 10, dialog_, nullptr);
    ClickItem(kRedAt);
  }});
  EXPECT_EQ(Track(TPM_RETURNCMD), static_cast<BOOL>(kRed));
  EXPECT_FALSE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
}

// The owner going away while its menu is open closes the menu with it.
TEST_F(PopupMenus, DestroyingTheOwnerClosesTheMenu) {
  bool stillOpen = false;
  OnIdle({[&] {
            DestroyWindow(dialog_);
            Host().PushKeyPress(0, VK_DOWN);
          },
          [&] { stillOpen = true; }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
  EXPECT_FALSE(stillOpen);
  EXPECT_TRUE(Host().Windows().empty());
}

// A quit that arrives while the menu is open closes it and is kept for the
// loop outside.
TEST_F(PopupMenus, AQuitClosesTheMenuAndIsKeptForTheOuterLoop) {
  OnIdle({[&] {
    PostQuitMessage(7);
    Keys({VK_DOWN});
  }});
  EXPECT_EQ(Track(TPM_RETURNCMD), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace user_test
