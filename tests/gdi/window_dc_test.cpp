// DCs on window surfaces as the window system makes them: origin, clip
// region, lifetime; GetDC/ReleaseDC routing; system colours and metrics.
#include <limits>
#include <memory>

#include "canvas.h"
#include "gdi/window_system.h"

namespace gdi_test {
namespace {

using plat::gdi::LiveObjectCount;

// Exercises DCs over window surfaces by painting a surface flat with MakeSurface, drawing through
// a DC that has its own origin and clip, and reading the surface back as rows of text or raw
// pixels. The clip is given in surface coordinates, while drawing calls use logical ones, shifted
// by the viewport and then the DC's origin. Other tests cover the routing of window handles to a
// registered source, and system colours and metrics. The source and the button face colour outlive
// a test, so the tests that change them put them back.
constexpr COLORREF kBack = RGB(10, 20, 30), kInk = RGB(200, 40, 60);
constexpr std::uint32_t kBackPixel = 0x0A141E;

std::shared_ptr<plat::Surface> MakeSurface(int w, int h) {
  auto surface = std::make_shared<plat::Surface>(*plat::Surface::Create(w, h));
  for (std::uint32_t& p : surface->Pixels()) p = kBackPixel;
  return surface;
}

// The surface as rows of '#' (changed) and '.' (background).
std::vector<std::string> Changed(const plat::Surface& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width(); ++x) row += (s.Row(y)[x] & 0xFFFFFF) == kBackPixel ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

void Fill(HDC dc, RECT r) {
  const HBRUSH brush = CreateSolidBrush(kInk);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

TEST(WindowDc, DrawsAtTheOriginAndOnlyInsideTheClip) {
  auto surface = MakeSurface(10, 6);
  // Seen from origin (2, 1), this clip is logical {0, 0, 5, 4}, and the fill of {0, 0, 2, 1} lands
  // on surface columns 2 and 3 of row 1.
  const RECT clip[] = {{2, 1, 7, 5}};
  const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{2, 1}, clip);
  ASSERT_NE(dc, nullptr);
  Fill(dc, {0, 0, 2, 1});
  EXPECT_EQ(Changed(*surface), (std::vector<std::string>{"..........", "..##......", "..........", "..........",
                                                         "..........", ".........."}));
  Fill(dc, {-1000, -1000, 1000, 1000});
  const std::vector<std::string> clipped{"..........", "..#####...", "..#####...", "..#####...", "..#####...",
                                         ".........."};
  EXPECT_EQ(Changed(*surface), clipped);

  // Nothing reaches outside the clip, whatever the call.
  auto fresh = MakeSurface(10, 6);
  const HDC other = plat::gdi::CreateSurfaceDc(fresh, POINT{2, 1}, clip);
  const HPEN pen = CreatePen(PS_SOLID, 0, kInk);
  SelectObject(other, pen);
  MoveToEx(other, -5, 2, nullptr);
  LineTo(other, 50, 2);
  LineTo(other, 3, -40);
  const POINT diagonal[] = {{-10, -10}, {20, 20}};
  Polyline(other, diagonal, 2);
  const RECT all{-3, -3, 30, 30};
  InvertRect(other, &all);
  DrawFocusRect(other, &all);
  SetPixel(other, -1, 0, kInk);
  PatBlt(other, -5, -5, 40, 40, BLACKNESS);
  BitBlt(other, -5, -5, 40, 40, dc, -7, -6, SRCCOPY);
  SetBkColor(other, kInk);
  // With no text, ETO_OPAQUE just fills the rectangle in the background colour. As the last call
  // it leaves the clip in kInk, which the GetPixel at (0, 0) relies on.
  ExtTextOutW(other, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (clipped[y][x] == '.') {
        EXPECT_EQ(fresh->Row(y)[x], kBackPixel) << x << "," << y;
      }
    }
  }
  // Logical (-1, 0) is surface (1, 1): on the surface, but outside the clip.
  EXPECT_EQ(GetPixel(other, -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(other, 0, 0), kInk);
  SelectObject(other, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  EXPECT_TRUE(plat::gdi::DestroySurfaceDc(dc));
  EXPECT_TRUE(plat::gdi::DestroySurfaceDc(other));
}

TEST(WindowDc, OverlappingClipRectanglesInvertEachPixelOnce) {
  auto surface = MakeSurface(6, 3);
  // Pixel (3, 0) lies in the first two rectangles; inverted once for each it would return to the
  // background and show as '.'.
  const RECT clip[] = {{0, 0, 4, 3}, {2, 0, 6, 2}, {1, 1, 3, 2}};
  const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{0, 0}, clip);
  const RECT all{0, 0, 6, 3};
  InvertRect(dc, &all);
  EXPECT_EQ(Changed(*surface), (std::vector<std::string>{"######", "######", "####.."}));
  RECT box{};
  // The union is not a rectangle, so the box also spans (4, 2) and (5, 2), which the clip leaves
  // out.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_TRUE((box.left == 0 && box.top == 0 && box.right == 6 && box.bottom == 3));
  plat::gdi::DestroySurfaceDc(dc);
}

TEST(WindowDc, ClipBoxIsInLogicalCoordinatesAndTheClipCanChange) {
  auto surface = MakeSurface(20, 10);
  const RECT clip[] = {{5, 3, 9, 8}};
  const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{4, 2}, clip);
  // Logical is surface minus origin minus viewport, so the left edge is 5 - 4 - 1 = 0 and the
  // bottom 8 - 2 - 1 = 5.
  SetViewportOrgEx(dc, 1, 1, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE((box.left == 0 && box.top == 0 && box.right == 4 && box.bottom == 5)) << box.left << "," << box.top;
  const RECT none[] = {{3, 3, 3, 9}};
  EXPECT_TRUE(plat::gdi::SetSurfaceDcClip(dc, none));
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  Fill(dc, {-100, -100, 100, 100});
  EXPECT_EQ(Changed(*surface), Changed(*MakeSurface(20, 10)));
  // Rectangles beyond the surface are cut to it.
  const RECT beyond[] = {{15, 5, 40, 40}};
  plat::gdi::SetSurfaceDcClip(dc, beyond);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20 - 5);
  EXPECT_EQ(box.bottom, 10 - 3);
  plat::gdi::DestroySurfaceDc(dc);
  const HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(plat::gdi::SetSurfaceDcClip(memory, beyond));
  EXPECT_FALSE(plat::gdi::DestroySurfaceDc(memory));
  DeleteDC(memory);
}

TEST(WindowDc, TheFocusRectangleDotsAlignWithTheDcOrigin) {
  // The dots start at the DC's origin, not the surface's: moving it by one turns columns 0, 2, 4
  // into 1, 3, 5.
  for (LONG originX : {0L, 1L}) {
    auto surface = MakeSurface(8, 3);
    const RECT clip[] = {{0, 0, 8, 3}};
    const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{originX, 0}, clip);
    const RECT r{0, 0, 6, 1};
    DrawFocusRect(dc, &r);
    EXPECT_EQ(Changed(*surface)[0], originX == 0 ? "#.#.#..." : ".#.#.#..");
    plat::gdi::DestroySurfaceDc(dc);
  }
}

TEST(WindowDc, KeepsItsSurfaceAliveAndRefusesDeleteDc) {
  const std::size_t before = LiveObjectCount();
  auto surface = MakeSurface(4, 4);
  std::weak_ptr<plat::Surface> watch = surface;
  const RECT clip[] = {{0, 0, 4, 4}};
  // Moving the pointer in leaves the DC as the sole owner, so watch shows whether the DC keeps the
  // surface alive and lets it go when destroyed.
  const HDC dc = plat::gdi::CreateSurfaceDc(std::move(surface), POINT{0, 0}, clip);
  EXPECT_FALSE(watch.expired());
  Fill(dc, {0, 0, 1, 1});
  EXPECT_EQ(plat::gdi::DcImage(dc)->Row(0)[0], plat::PixelFromColor(kInk));
  EXPECT_FALSE(DeleteDC(dc));
  const HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
  // A surface DC refuses another bitmap, so the bitmap was never selected and can be deleted.
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(GetObjectType(dc), DWORD{OBJ_DC});
  EXPECT_TRUE(plat::gdi::DestroySurfaceDc(dc));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(plat::gdi::DestroySurfaceDc(dc));
  EXPECT_EQ(plat::gdi::CreateSurfaceDc(nullptr, POINT{}, clip), nullptr);
  EXPECT_EQ(LiveObjectCount(), before);
}

// Records the handle of each call and hands out one fixed DC. Release answers 1 for that DC and 0
// for another, so the test can tell whether a release came here.
class FakeWindows : public plat::gdi::WindowDcSource {
 public:
  HDC GetWindowDc(HWND hwnd) override {
    asked = hwnd;
    return dc;
  }
  int ReleaseWindowDc(HWND hwnd, HDC hdc) override {
    released = hwnd;
    return hdc == dc ? 1 : 0;
  }
  HDC dc = nullptr;
  HWND asked = nullptr, released = nullptr;
};

TEST(WindowDc, GetDcHandsWindowsToTheWindowSystem) {
  const HWND window = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(GetDC(window), nullptr);
  FakeWindows windows;
  const RECT clip[] = {{0, 0, 2, 2}};
  windows.dc = plat::gdi::CreateSurfaceDc(MakeSurface(2, 2), POINT{}, clip);
  // The source is given by address and is a local, so it has to be unset before the test ends.
  plat::gdi::SetWindowDcSource(&windows);
  EXPECT_EQ(GetDC(window), windows.dc);
  EXPECT_EQ(windows.asked, window);
  EXPECT_EQ(ReleaseDC(window, windows.dc), 1);
  EXPECT_EQ(windows.released, window);
  // The screen's DC stays this layer's own.
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetObjectType(screen), DWORD{OBJ_DC});
  // The fake would answer 0 for this DC, so the 1 shows that a release goes by the DC, not by the
  // window passed with it.
  EXPECT_EQ(ReleaseDC(window, screen), 1);
  plat::gdi::SetWindowDcSource(nullptr);
  EXPECT_EQ(ReleaseDC(window, windows.dc), 0);
  plat::gdi::DestroySurfaceDc(windows.dc);
}

TEST(WindowDc, FarCoordinatesAreClippedWithoutOverflow) {
  auto surface = MakeSurface(8, 8);
  const RECT clip[] = {{0, 0, 8, 8}};
  const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{3, 3}, clip);
  constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Logical lo + viewport hi + origin 3 is surface 2.
  SetViewportOrgEx(dc, hi, hi, nullptr);
  Fill(dc, {lo, lo, lo + 1, lo + 1});
  // Starts at surface hi + 3, past the int range, so nothing may be drawn and row 2 keeps its
  // single pixel.
  Fill(dc, {0, 0, hi, hi});
  EXPECT_EQ(Changed(*surface)[2], "..#.....");
  EXPECT_EQ(Changed(*surface)[3], "........");
  SetViewportOrgEx(dc, 0, 0, nullptr);
  Fill(dc, {lo, lo, hi, hi});
  EXPECT_EQ(Changed(*surface)[0], "########");
  const HPEN pen = CreatePen(PS_SOLID, 0, 0);
  SelectObject(dc, pen);
  // The first segment spans hi - lo = 4294967295 on each axis, more than an int holds, yet must
  // still pass exactly through logical (0, 0).
  const POINT far[] = {{lo, lo}, {hi, hi}, {lo, hi}, {hi, lo}, {lo + 1, 0}};
  EXPECT_TRUE(Polyline(dc, far, 5));
  EXPECT_EQ(GetPixel(dc, 0, 0), 0u);  // on the long diagonal
  EXPECT_EQ(GetPixel(dc, hi, hi), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, lo, lo, 0), CLR_INVALID);
  // Position plus size overflows an int here, and the next call has negative sizes; drawing
  // nothing visible still counts as success.
  EXPECT_TRUE(PatBlt(dc, hi, hi, hi, hi, WHITENESS));
  EXPECT_TRUE(PatBlt(dc, lo, lo, lo, lo, WHITENESS));
  EXPECT_TRUE(BitBlt(dc, lo, lo, hi, hi, dc, hi, hi, SRCCOPY));
  const RECT huge{lo, lo, hi, hi};
  EXPECT_TRUE(DrawFocusRect(dc, &huge));
  EXPECT_TRUE(DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(GetStockObject(BLACK_BRUSH)), 0, hi, hi, 0,
                         0, DST_BITMAP) == FALSE);
  RECT box{};
  SetViewportOrgEx(dc, lo, lo, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // Surface 0 is logical -3 - lo; the right edge lies past the range and is held at its end.
  EXPECT_EQ(box.left, hi - 2);
  // Surface 8 would be logical 8 - 3 - lo = 2147483653, six past hi.
  EXPECT_EQ(box.right, hi);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  plat::gdi::DestroySurfaceDc(dc);
}

TEST(SystemColours, DefaultsAndChangesThatBrushesFollow) {
  struct Case {
    int index;
    COLORREF color;
  } defaults[] = {{COLOR_WINDOW, 0xFFFFFF},   {COLOR_WINDOWTEXT, 0},       {COLOR_BTNFACE, 0xF0F0F0},
                  {COLOR_BTNSHADOW, 0xA0A0A0}, {COLOR_GRAYTEXT, 0x6D6D6D}, {COLOR_BTNTEXT, 0},
                  {COLOR_BTNHIGHLIGHT, 0xFFFFFF}, {COLOR_3DDKSHADOW, 0x696969}, {COLOR_3DLIGHT, 0xE3E3E3}};
  for (const Case& c : defaults) EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
  // COLOR_MENUBAR is the last index, 30, so 31 below is the first one out of range.
  for (int i = 0; i <= COLOR_MENUBAR; ++i) {
    LOGBRUSH log{};
    ASSERT_EQ(GetObjectW(GetSysColorBrush(i), sizeof log, &log), static_cast<int>(sizeof log)) << i;
    EXPECT_EQ(log.lbColor, GetSysColor(i)) << i;
  }
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
  EXPECT_EQ(GetSysColorBrush(31), nullptr);

  // The handle is taken before the change: the same brush must then paint the new colour, without
  // being fetched again.
  const HBRUSH faceBrush = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_TRUE(plat::gdi::SetSysColorValue(COLOR_BTNFACE, kInk));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kInk);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), faceBrush);
  Canvas canvas(2, 1, kBack);
  const RECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
  FillRect(canvas.dc(), &left, faceBrush);
  // A system colour index plus one is accepted in place of a brush handle; the one keeps index 0
  // from being a null handle.
  FillRect(canvas.dc(), &right, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_PICTURE(canvas, (std::vector<COLORREF>{kInk, kInk}));
  plat::gdi::SetSysColorValue(COLOR_BTNFACE, 0xF0F0F0);
  EXPECT_FALSE(plat::gdi::SetSysColorValue(31, 0));
  EXPECT_FALSE(plat::gdi::SetSysColorValue(-1, 0));
}

TEST(SystemMetrics, ValuesAndTheScreenSize) {
  struct Case {
    int index, value;
  } cases[] = {{SM_CXICON, 32},       {SM_CYICON, 32},       {SM_CXSMICON, 16},       {SM_CYSMICON, 16},
               {SM_CXDOUBLECLK, 4},   {SM_CYDOUBLECLK, 4},   {SM_CXCURSOR, 32},       {SM_CYCURSOR, 32},
               {SM_CXFOCUSBORDER, 1}, {SM_CYFOCUSBORDER, 1}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  // The size set here feeds the metrics, the screen DC's capabilities and its clip box alike.
  plat::gdi::SetScreenSize(SIZE{1280, 720});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 720);
  RECT box{};
  EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 1280);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace gdi_test
