// The paint cycle: overlapping siblings, the transparent label, owner-drawn
// buttons and system colour changes, read back as pixels.
#include "test_support.h"
#include "user/window_system.h"

namespace user_test {
namespace {

class Painting : public WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    picture_ = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(IDB_TEST_PICTURE), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(picture_, nullptr);
    pictureDc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(pictureDc_, picture_);
  }
  void TearDown() override {
    SelectObject(pictureDc_, old_);
    DeleteDC(pictureDc_);
    DeleteObject(picture_);
    WindowSystemTest::TearDown();
  }
  COLORREF Picture(POINT dialogPt) const { return GetPixel(pictureDc_, dialogPt.x, dialogPt.y); }

  // Points of the label's client area whose pixel differs from the picture.
  int InkInLabel(HWND dialog, bool fromSurface) {
    const HWND label = GetDlgItem(dialog, IDC_LABEL);
    RECT r;
    GetClientRect(label, &r);
    const HDC hdc = GetDC(label);
    int ink = 0;
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) {
        const COLORREF c = fromSurface ? GetPixel(hdc, x, y) : Shown(label, {x, y});
        if (c != Picture(InTopLevel(label, {x, y}))) ++ink;
      }
    }
    ReleaseDC(label, hdc);
    return ink;
  }

  HBITMAP picture_ = nullptr;
  HDC pictureDc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(Painting, LaterSiblingsShowOverTheFullSizePictureAboveThem) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND drawn = GetDlgItem(dialog, IDC_DRAWN);
  EXPECT_EQ(Shown(dialog, {1, 1}), Picture({1, 1}));
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  EXPECT_EQ(Shown(three, {3, 3}), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Shown(three, {0, 0}), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The focused button wears the default look: a black frame.
  EXPECT_EQ(Shown(one, {0, 0}), RGB(0, 0, 0));
  EXPECT_EQ(Shown(drawn, Centre(drawn)), RGB(0, 0, 0));
  // The picture static took its bitmap's size, not the template's.
  RECT r;
  GetWindowRect(GetWindow(dialog, GW_CHILD), &r);
  BITMAP bm;
  GetObjectW(picture_, sizeof bm, &bm);
  EXPECT_EQ(r.right - r.left, bm.bmWidth);
  EXPECT_EQ(r.bottom - r.top, bm.bmHeight);
}

TEST_F(Painting, RepaintingTheParentUnderATransparentLabelRemovesItsOldText) {
  Recorded().transparentLabel = true;
  const HWND dialog = OpenDialog();
  const HWND label = GetDlgItem(dialog, IDC_LABEL);
  RECT area;
  GetWindowRect(label, &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);

  SetWindowTextW(label, L"Setze auf die Zahl 36");
  InvalidateRect(dialog, &area, TRUE);
  UpdateWindow(dialog);
  // Repainted before UpdateWindow returned: the text lies on the picture.
  const int ink = InkInLabel(dialog, true);
  EXPECT_GT(ink, 50);
  Pump(dialog);
  EXPECT_EQ(InkInLabel(dialog, false), ink);

  // The label alone cannot remove glyphs under a null brush...
  SetWindowTextW(label, L"");
  Pump(dialog);
  EXPECT_EQ(InkInLabel(dialog, false), ink);
  // ...the parent's repaint under it does.
  InvalidateRect(dialog, &area, TRUE);
  UpdateWindow(dialog);
  EXPECT_EQ(InkInLabel(dialog, true), 0);
}

TEST_F(Painting, OwnerDrawnButtonsAreAskedWithTheirState) {
  const HWND dialog = OpenDialog();
  const HWND drawn = GetDlgItem(dialog, IDC_DRAWN);
  ASSERT_FALSE(Recorded().draws.empty());
  const DRAWITEMSTRUCT first = Recorded().draws.back();
  EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(first.CtlID, static_cast<UINT>(IDC_DRAWN));
  EXPECT_EQ(first.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(first.itemState, 0u);
  EXPECT_EQ(first.hwndItem, drawn);
  RECT client;
  GetClientRect(drawn, &client);
  EXPECT_TRUE(EqualRect(&first.rcItem, &client));

  Recorded().draws.clear();
  Press(drawn, Centre(drawn));
  Pump(dialog);
  ASSERT_FALSE(Recorded().draws.empty());
  EXPECT_EQ(Recorded().draws.back().itemAction, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(Recorded().draws.back().itemState, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  Release(drawn, Centre(drawn));
  Pump(dialog);
  EXPECT_EQ(Recorded().draws.back().itemState, static_cast<UINT>(ODS_FOCUS));

  Recorded().draws.clear();
  EnableWindow(drawn, FALSE);
  Pump(dialog);
  ASSERT_FALSE(Recorded().draws.empty());
  EXPECT_EQ(Recorded().draws.back().itemState & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
}

TEST_F(Painting, ASystemColourChangeReachesTheTopLevelWindowAndRepaintsEverything) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const INT index = COLOR_BTNFACE;
  const COLORREF red = RGB(200, 0, 0);
  Recorded().messages.clear();
  ASSERT_TRUE(SetSysColors(1, &index, &red));
  Pump(dialog);
  EXPECT_EQ(std::count(Recorded().messages.begin(), Recorded().messages.end(), WM_SYSCOLORCHANGE), 1);
  EXPECT_EQ(Shown(one, {3, 3}), red);
  SetSysColors(1, &index, &face);
}

// The loop looks for windows to paint only while some window has an update
// area, so every way such an area comes and goes must keep that count right:
// a count too low would leave a window unpainted.
TEST_F(Painting, EveryUpdateAreaIsPaintedAndLeavesNothingCounted) {
  using plat::user::UpdateRegion;
  const HWND dialog = OpenDialog();
  ASSERT_EQ(UpdateRegion::WindowsWithUpdates(), 0u);
  const auto pending = [](HWND hwnd) { return !plat::user::WindowSystem::Get().Find(hwnd)->update.Empty(); };
  const HWND one = GetDlgItem(dialog, IDC_ONE), three = GetDlgItem(dialog, IDC_THREE);
  const HWND drawn = GetDlgItem(dialog, IDC_DRAWN);
  RECT r;
  GetClientRect(drawn, &r);
  RECT left = r, right = r;
  left.right = right.left = r.right / 2;

  InvalidateRect(one, nullptr, TRUE);
  InvalidateRect(one, &r, TRUE);
  // Half validated: the other half is still to be painted.
  InvalidateRect(drawn, nullptr, TRUE);
  ValidateRect(drawn, &left);
  // Validated whole: nothing left to paint.
  InvalidateRect(three, nullptr, TRUE);
  ValidateRect(three, &left);
  ValidateRect(three, &right);
  EXPECT_FALSE(pending(three));
  EXPECT_EQ(UpdateRegion::WindowsWithUpdates(), 2u);
  // Destroyed with an area to paint (hidden, so that nothing under it is
  // uncovered): the count goes with it.
  const HWND extra = CreateWindowExW(0, L"BUTTON", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, module_, nullptr);
  InvalidateRect(extra, nullptr, TRUE);
  EXPECT_EQ(UpdateRegion::WindowsWithUpdates(), 3u);
  DestroyWindow(extra);
  EXPECT_EQ(UpdateRegion::WindowsWithUpdates(), 2u);

  Recorded().draws.clear();
  Pump(dialog);
  EXPECT_FALSE(pending(one));
  EXPECT_FALSE(pending(drawn));
  EXPECT_EQ(Recorded().draws.size(), 1u) << "the owner-drawn button was not painted";
  EXPECT_EQ(UpdateRegion::WindowsWithUpdates(), 0u);
}

// Paints nothing and erases nothing: what was drawn stays.
LRESULT CALLBACK KeepingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A host that shares memory with its display server hands out the surfaces
// windows are drawn in: what a window had before it was first shown moves
// there, and each drawing asks the host first, whose server may still be
// reading the last frame.
TEST_F(Painting, AHostsOwnSurfaceTakesThePixelsAndIsAskedBeforeEachDrawing) {
  Host().SetHandsOutSurfaces(true);
  WNDCLASSW wc{};
  wc.lpfnWndProc = KeepingProc;
  wc.lpszClassName = L"Keeping";
  RegisterClassW(&wc);
  const HWND window = CreateWindowExW(0, L"Keeping", L"kept", WS_POPUP, 40, 40, 30, 20, nullptr, nullptr, nullptr,
                                      nullptr);
  HDC hdc = GetDC(window);
  SetPixel(hdc, 3, 4, RGB(0x12, 0x34, 0x56));
  ReleaseDC(window, hdc);
  ShowWindow(window, SW_SHOWNA);
  Pump();

  const plat::host::HeadlessHost::Window* shown = Host().Find(HostWindow(window));
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->handedOut, nullptr);
  EXPECT_EQ(plat::ColorFromPixel(Host().Snapshot(HostWindow(window))->Row(4)[3]), RGB(0x12, 0x34, 0x56));

  const int awaits = shown->surfaceAwaits;
  hdc = GetDC(window);
  SetPixel(hdc, 29, 19, RGB(0xAB, 0xCD, 0xEF));
  ReleaseDC(window, hdc);
  EXPECT_GT(shown->surfaceAwaits, awaits);
  EXPECT_EQ(plat::ColorFromPixel(shown->handedOut[19 * 30 + 29]), RGB(0xAB, 0xCD, 0xEF));
  DestroyWindow(window);
}

}  // namespace
}  // namespace user_test
