// Windows themselves: creation and destruction, the tree, long values,
// subclassing, coordinates and refusals of stale handles.
#include <string>
#include <vector>

#include "test_support.h"
#include "user/window_system.h"

namespace user_test {
namespace {

// Filled by LoggingProc and read by the test, which clears it first because it lasts as long as
// the process.
std::vector<std::wstring>& Log() {
  static std::vector<std::wstring> log;
  return log;
}

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  wchar_t name[32] = {};
  if (message == WM_DESTROY || message == WM_NCDESTROY) {
    // Read before DefWindowProcW sees the message, while the window still has its text, even in
    // WM_NCDESTROY, the last message a window gets.
    GetWindowTextW(hwnd, name, 32);
    Log().push_back(std::wstring(message == WM_DESTROY ? L"destroy " : L"ncdestroy ") + name);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

ATOM RegisterLoggingClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = L"LoggingWindow";
  // The static registers the class on the first call only; a second RegisterClassW with the same
  // name would fail.
  static const ATOM atom = RegisterClassW(&wc);
  return atom;
}

class Windows : public WindowSystemTest {};

TEST_F(Windows, DestroyingAParentTellsItFirstAndFreesItLastWithItsChildren) {
  RegisterLoggingClass();
  Log().clear();
  // Compared at the end, so that a window left in the table after the destruction shows.
  const std::size_t before = plat::user::WindowSystem::Get().windows.Size();
  const HWND top = CreateWindowExW(0, L"LoggingWindow", L"top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  const HWND a = CreateWindowExW(0, L"LoggingWindow", L"a", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  const HWND b = CreateWindowExW(0, L"LoggingWindow", L"b", WS_CHILD, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && a && b);
  EXPECT_TRUE(DestroyWindow(top));
  // b is a's child and a is top's: WM_DESTROY goes down the tree from the parent, WM_NCDESTROY
  // comes back up, so a parent outlives its children.
  EXPECT_EQ(Log(), (std::vector<std::wstring>{L"destroy top", L"destroy a", L"destroy b", L"ncdestroy b",
                                              L"ncdestroy a", L"ncdestroy top"}));
  for (HWND gone : {top, a, b}) {
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessageW(gone, WM_GETTEXTLENGTH, 0, 0), 0);
    RECT r;
    EXPECT_FALSE(GetWindowRect(gone, &r));
    EXPECT_FALSE(DestroyWindow(gone));
  }
  EXPECT_EQ(plat::user::WindowSystem::Get().windows.Size(), before);
}

TEST_F(Windows, MadeUpAndForeignHandlesAreRefused) {
  const HWND dialog = OpenDialog();
  // Differs from a live handle in bit 40 alone, so a lookup that compared only the low half would
  // accept it. The shift needs a 64-bit uintptr_t.
  const HWND madeUp = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(dialog) ^ (std::uintptr_t{1} << 40));
  for (HWND bad : {madeUp, reinterpret_cast<HWND>(std::uintptr_t{12345}), static_cast<HWND>(nullptr)}) {
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(GetParent(bad), nullptr);
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    // A null window is excused: PostMessageW then posts to the calling thread's own queue and may
    // succeed.
    EXPECT_FALSE(PostMessageW(bad, WM_USER, 0, 0) && bad != nullptr);
    EXPECT_EQ(SetWindowLongPtrW(bad, GWLP_USERDATA, 1), 0);
  }
}

TEST_F(Windows, TemplateOrderIsZOrderWithTheFirstControlOnTop) {
  const HWND dialog = OpenDialog();
  std::vector<int> ids;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the ids come out from
  // top to bottom.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(c));
  EXPECT_EQ(ids, (std::vector<int>{-1, IDC_LABEL, IDC_ONE, IDC_DRAWN, IDC_HIDDEN, IDC_THREE, IDCANCEL}));
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The button's procedure from before the subclassing. CountingProc stays in place until the dialog
// is destroyed, so this must keep its value as long as messages can arrive.
WNDPROC g_original = nullptr;
int g_seen = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXTLENGTH) ++g_seen;
  return CallWindowProcW(g_original, hwnd, message, wParam, lParam);
}

TEST_F(Windows, SubclassingReplacesTheProcedureAndCanPassMessagesOn) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  g_seen = 0;
  g_original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(one, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  ASSERT_NE(g_original, nullptr);
  EXPECT_EQ(GetWindowTextLengthW(one), 3);  // "One", answered by the original procedure
  EXPECT_EQ(g_seen, 1);
  EXPECT_EQ(GetWindowLongPtrW(one, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CountingProc));
}

TEST_F(Windows, ExtraBytesAreBoundsChecked) {
  const HWND dialog = OpenDialog();
  EXPECT_EQ(SetWindowLongPtrW(dialog, DWLP_USER, 42), 0);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 42);
  // Zero is also a valid stored value, so only the last error tells a refused index; it is cleared
  // first to rule out an older one. DLGWINDOWEXTRA is the first offset past the dialog's extra
  // bytes.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DLGWINDOWEXTRA), 0);
  EXPECT_EQ(GetLastError(), 1413u);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDC_ONE), 0), 0);  // buttons have no extra bytes
}

TEST_F(Windows, PointsAndRectanglesMapBetweenWindowsIncludingRightToLeftOnes) {
  const HWND top = CreateWindowExW(0, L"Static", L"", WS_POPUP, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // SS_NOTIFY matters for the hits below: a static control without it answers hit tests as
  // transparent, and the pointer would find the window behind it. On the screen this one covers x
  // 110 to 190 and y 70 to 110, right and bottom excluded.
  const HWND mirrored =
      CreateWindowExW(WS_EX_LAYOUTRTL, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 20, 80, 40, top, nullptr,
                      nullptr, nullptr);
  const HWND inner = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 5, 5, 20, 10, mirrored,
                                     nullptr, nullptr, nullptr);
  POINT pt{0, 0};
  ClientToScreen(top, &pt);
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 50);
  // The mirrored window's client x = 0 is its right edge, at screen 100 + 10 + 80.
  pt = {0, 0};
  ClientToScreen(mirrored, &pt);
  EXPECT_EQ(pt.x, 190);
  EXPECT_EQ(pt.y, 70);
  // Its child at x = 5..25 is counted from that right edge.
  RECT r;
  GetWindowRect(inner, &r);
  EXPECT_EQ(r.left, 190 - 25);
  EXPECT_EQ(r.right, 190 - 5);
  // As a rectangle, the two mapped points keep left < right.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // Screen 165 maps to 190 - 165 = 25 and 185 to 5. Two points count as a rectangle, so the x
  // values are swapped to keep the left one smaller.
  MapWindowPoints(nullptr, mirrored, corners, 2);
  EXPECT_EQ(corners[0].x, 5);
  EXPECT_EQ(corners[1].x, 25);
  EXPECT_EQ(corners[0].y, 5);
  // The pointer finds each window within its mapped rectangle, edges
  // included on the left and top only.
  ShowWindow(top, SW_SHOWNA);
  // inner covers x 165 to 184 and y 75 to 84; 185 and 85 are one past it.
  const struct {
    POINT screen;
    HWND window;
  } hits[] = {{{165, 75}, inner},     {{184, 84}, inner},     {{164, 75}, mirrored}, {{185, 75}, mirrored},
              {{165, 74}, mirrored}, {{165, 85}, mirrored}, {{110, 70}, mirrored}, {{109, 70}, top}};
  for (const auto& hit : hits) {
    EXPECT_EQ(WindowFromPoint(hit.screen), hit.window) << hit.screen.x << "," << hit.screen.y;
  }
  DestroyWindow(top);
}

// Overlapping top-level windows: the newest shown one is under the pointer,
// also where an older one was shown later and so given its place on the
// desktop after it; hidden ones, newer still, are not.
TEST_F(Windows, TheNewestShownTopLevelWindowIsUnderThePointer) {
  const auto popup = [] {
    return CreateWindowExW(0, L"Static", L"", WS_POPUP, 300, 300, 50, 50, nullptr, nullptr, nullptr, nullptr);
  };
  const HWND older = popup();
  const HWND newer = popup();
  const HWND hidden = popup();
  const POINT at{310, 310};
  EXPECT_EQ(WindowFromPoint(at), nullptr);
  ShowWindow(newer, SW_SHOWNA);
  ShowWindow(older, SW_SHOWNA);
  EXPECT_EQ(WindowFromPoint(at), newer);
  ShowWindow(newer, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(at), older);
  // Hiding and showing again does not cost the newer window its place above the older.
  ShowWindow(newer, SW_SHOWNA);
  EXPECT_EQ(WindowFromPoint(at), newer);
  EXPECT_EQ(WindowFromPoint({350, 310}), nullptr);  // one past the right edge
  for (HWND w : {older, newer, hidden}) DestroyWindow(w);
}

}  // namespace
}  // namespace user_test
