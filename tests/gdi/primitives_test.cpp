// Fills, frames, lines and opaque rectangles: the exact pixels each paints.
#include <functional>

#include "canvas.h"

namespace gdi_test {
namespace {

// The three channels differ from one another, so swapped red and blue would be noticed. The
// inverse expected by several cases is 255 minus each channel: 245, 235, 225.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kInk = RGB(200, 40, 60);
constexpr int kW = 12, kH = 10;

// FillRect takes the brush as an argument and does not select it, so it can be deleted straight
// after.
void Fill(HDC dc, RECT r, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, RECT r, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// Hides the Win32 function of the same name within this namespace, which is why that one is called
// with a leading :: here. Width 0 gives a one-pixel line.
void Polyline(HDC dc, COLORREF color, std::initializer_list<POINT> points) {
  const HPEN pen = CreatePen(PS_SOLID, 0, color);
  const HGDIOBJ old = SelectObject(dc, pen);
  ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
  // The old pen goes back before the deletion; a pen still selected would stay alive until the DC
  // dropped it.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Line(HDC dc, COLORREF color, POINT from, POINT to) {
  const HPEN pen = CreatePen(PS_SOLID, 1, color);
  const HGDIOBJ old = SelectObject(dc, pen);
  // LineTo draws from the current position, so the start has to be set first.
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The class library's solid fill: background colour, then an opaque
// rectangle through ExtTextOut.
void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  // The background colour is not restored afterwards, and a later test checks exactly that. cx or
  // cy may be negative, which gives a reversed rectangle that ExtTextOutW normalises.
  SetBkColor(dc, color);
  const RECT r{x, y, x + cx, y + cy};
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The top and left strips stop one pixel short, leaving the top right and bottom left corners to
// the second colour. The right and bottom strips start at the far edge with an extent of -1: for x
// = 2 and cx = 8 the rectangle runs from 10 to 9, which covers column 9.
void ThreeDRect(HDC dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolid(dc, x, y, cx - 1, 1, topLeft);
  FillSolid(dc, x, y, 1, cy - 1, topLeft);
  FillSolid(dc, x + cx, y, -1, cy, bottomRight);
  FillSolid(dc, x, y + cy, cx, -1, bottomRight);
}

// PatBlt takes its pattern from the brush selected in the DC, so the brush is selected for the
// call and the old one put back before deletion.
void PatternBlit(HDC dc, COLORREF brushColor, int x, int y, int w, int h, DWORD rop) {
  const HBRUSH brush = CreateSolidBrush(brushColor);
  const HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, x, y, w, h, rop);
  SelectObject(dc, old);
  DeleteObject(brush);
}

constexpr COLORREF kHighlight = 0xFFFFFF, kLight = 0xE3E3E3, kDarkShadow = 0x696969, kShadow = 0xA0A0A0;
constexpr LONG L = 1, T = 1, R = 11, B = 9;

// One drawing and the areas it should leave on a canvas of kBack. Areas that overlap have to be
// listed in painting order, and an empty list means that the background stays untouched.
struct Case {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<Area> expected;
};

// Expected rectangles leave out their right and bottom edges, as FillRect does, so {1, 2, 8, 3} is
// row 2 from x = 1 to 7.
const Case kCases[] = {
    {"FillRect covers left/top, not right/bottom", [](HDC dc) { Fill(dc, {2, 3, 7, 6}, kInk); }, {{{2, 3, 7, 6}, kInk}}},
    {"FillRect of an inverted rectangle paints nothing", [](HDC dc) { Fill(dc, {7, 6, 2, 3}, kInk); }, {}},
    {"FillRect of an empty rectangle paints nothing", [](HDC dc) { Fill(dc, {4, 4, 4, 9}, kInk); }, {}},
    {"FillRect takes a system colour index + 1",
     [](HDC dc) {
       const RECT r{0, 0, 3, 2};
       // The + 1 keeps colour index 0 distinct from a null brush handle. COLOR_BTNFACE is 15, so
       // the value passed is 16.
       FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
     },
     {{{0, 0, 3, 2}, 0xF0F0F0}}},
    {"FillRect with the null brush paints nothing",
     [](HDC dc) {
       const RECT r{0, 0, 5, 5};
       FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
     },
     {}},
    {"FillRect clipped at the bitmap's edges", [](HDC dc) { Fill(dc, {-5, 8, 100, 100}, kInk); }, {{{0, 8, kW, kH}, kInk}}},
    {"FrameRect paints one pixel inside each edge",
     [](HDC dc) { Frame(dc, {1, 1, 6, 5}, kInk); },
     {{{1, 1, 6, 2}, kInk}, {{1, 4, 6, 5}, kInk}, {{1, 2, 2, 4}, kInk}, {{5, 2, 6, 4}, kInk}}},
    {"FrameRect of a one-pixel-wide rectangle is a column", [](HDC dc) { Frame(dc, {2, 2, 3, 6}, kInk); },
     {{{2, 2, 3, 6}, kInk}}},
    {"FrameRect of an empty rectangle paints nothing", [](HDC dc) { Frame(dc, {3, 3, 3, 8}, kInk); }, {}},
    {"LineTo rightwards leaves out the end point", [](HDC dc) { Line(dc, kInk, {1, 2}, {8, 2}); },
     {{{1, 2, 8, 3}, kInk}}},
    {"LineTo leftwards leaves out the end point", [](HDC dc) { Line(dc, kInk, {8, 4}, {1, 4}); },
     {{{2, 4, 9, 5}, kInk}}},
    {"LineTo downwards and upwards",
     [](HDC dc) {
       // The start pixel is painted and the end pixel is not, whichever way the line runs: down
       // from 1 to 6 covers rows 1 to 5, up from 6 to 1 covers rows 6 to 2.
       Line(dc, kInk, {3, 1}, {3, 6});
       Line(dc, kInk, {5, 6}, {5, 1});
     },
     {{{3, 1, 4, 6}, kInk}, {{5, 2, 6, 7}, kInk}}},
    {"A diagonal line steps one pixel per row", [](HDC dc) { Line(dc, kInk, {0, 0}, {4, 4}); },
     {{{0, 0, 1, 1}, kInk}, {{1, 1, 2, 2}, kInk}, {{2, 2, 3, 3}, kInk}, {{3, 3, 4, 4}, kInk}}},
    {"A line to its own start paints nothing", [](HDC dc) { Line(dc, kInk, {4, 4}, {4, 4}); }, {}},
    {"The null pen paints nothing",
     [](HDC dc) {
       const HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
       MoveToEx(dc, 0, 0, nullptr);
       LineTo(dc, 9, 0);
       SelectObject(dc, old);
     },
     {}},
    {"The 3-D edge of a button face: later polylines over earlier ones",
     [](HDC dc) {
       // With L = 1, T = 1, R = 11 and B = 9 this goes from (1, 8) up to (1, 1) and right to (11,
       // 1). The end point is left out, so the last pixel is (10, 1).
       Polyline(dc, kHighlight, {{L, B - 1}, {L, T}, {R, T}});
       Polyline(dc, kLight, {{L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1}});
       // Ends at T - 1 so that the last pixel painted is row T. That pixel, (10, 1), replaces the
       // highlight drawn there before, which is why the order of these calls matters.
       Polyline(dc, kDarkShadow, {{L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
       Polyline(dc, kShadow, {{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}});
     },
     {{{L, T + 1, L + 1, B}, kHighlight},
      {{L, T, R, T + 1}, kHighlight},
      {{L + 1, T + 2, L + 2, B}, kLight},
      {{L + 1, T + 1, R, T + 2}, kLight},
      {{L, B - 1, R - 1, B}, kDarkShadow},
      {{R - 1, T, R, B}, kDarkShadow},
      {{L + 1, B - 2, R - 2, B - 1}, kShadow},
      {{R - 2, T + 1, R - 1, B - 1}, kShadow}}},
    {"3-D rectangle strips from opaque rectangles, the reversed ones normalised",
     [](HDC dc) { ThreeDRect(dc, 2, 1, 8, 6, kHighlight, kDarkShadow); },
     {{{2, 1, 9, 2}, kHighlight}, {{2, 1, 3, 6}, kHighlight}, {{9, 1, 10, 7}, kDarkShadow}, {{2, 6, 10, 7}, kDarkShadow}}},
    {"ExtTextOut without ETO_OPAQUE paints nothing",
     [](HDC dc) {
       // The background is set to the ink colour so that a wrongly painted rectangle would stand
       // out.
       SetBkColor(dc, kInk);
       const RECT r{0, 0, 5, 5};
       ExtTextOutW(dc, 0, 0, 0, &r, nullptr, 0, nullptr);
     },
     {}},
    {"InvertRect inverts each colour channel",
     [](HDC dc) {
       const RECT r{1, 1, 4, 3};
       InvertRect(dc, &r);
     },
     {{{1, 1, 4, 3}, RGB(245, 235, 225)}}},
    {"PatBlt PATCOPY paints the selected brush", [](HDC dc) { PatternBlit(dc, kInk, 1, 2, 3, 4, PATCOPY); },
     {{{1, 2, 4, 6}, kInk}}},
    {"PatBlt with negative extents counts from the other edge",
     [](HDC dc) { PatternBlit(dc, kInk, 6, 6, -3, -2, PATCOPY); }, {{{3, 4, 6, 6}, kInk}}},
    {"PatBlt BLACKNESS, WHITENESS and DSTINVERT",
     [](HDC dc) {
       PatBlt(dc, 0, 0, 2, 2, BLACKNESS);
       PatBlt(dc, 2, 0, 2, 2, WHITENESS);
       PatBlt(dc, 4, 0, 2, 2, DSTINVERT);
     },
     {{{0, 0, 2, 2}, 0}, {{2, 0, 4, 2}, 0xFFFFFF}, {{4, 0, 6, 2}, RGB(245, 235, 225)}}},
    {"PatBlt PATINVERT combines brush and destination",
     [](HDC dc) { PatternBlit(dc, RGB(0xFF, 0x0F, 0x00), 0, 0, 1, 1, PATINVERT); },
     {{{0, 0, 1, 1}, RGB(10 ^ 0xFF, 20 ^ 0x0F, 30)}}},
    {"The viewport origin moves logical coordinates",
     [](HDC dc) {
       // The origin is added to logical coordinates: the fill at (0, 0) lands at (3, 2), and the
       // pixel at (-3, -2) lands at (0, 0).
       SetViewportOrgEx(dc, 3, 2, nullptr);
       Fill(dc, {0, 0, 2, 2}, kInk);
       SetPixel(dc, -3, -2, kHighlight);
       SetViewportOrgEx(dc, 0, 0, nullptr);
     },
     {{{3, 2, 5, 4}, kInk}, {{0, 0, 1, 1}, kHighlight}}},
};

// Each case draws on a fresh canvas, so none can affect the next. The inner block destroys the
// canvas before the second count, so objects a case left behind are what would make the counts
// differ.
TEST(Primitives, PaintExactlyTheirPixels) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = plat::gdi::LiveObjectCount();
    {
      Canvas canvas(kW, kH, kBack);
      c.draw(canvas.dc());
      EXPECT_PICTURE(canvas, Picture(kW, kH, kBack, c.expected));
    }
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
  }
}

TEST(Primitives, FillSolidRectLeavesTheLastColourAsBackground) {
  Canvas canvas(kW, kH, kBack);
  // The bottom strip is drawn last and in the second colour, so that one remains as the
  // background.
  ThreeDRect(canvas.dc(), 0, 0, 5, 5, kHighlight, kDarkShadow);
  EXPECT_EQ(GetBkColor(canvas.dc()), kDarkShadow);
}

TEST(Primitives, FocusRectangleIsDottedAndASecondCallRestores) {
  Canvas canvas(kW, kH, kBack);
  const RECT r{1, 1, 8, 6};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  std::vector<COLORREF> expected = Picture(kW, kH, kBack);
  const COLORREF inverted = RGB(245, 235, 225);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const bool onFrame = y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1;
      // A frame pixel is inverted when x + y is even: (1, 1) is, (2, 1) is not, (3, 1) is again.
      if (onFrame && (x + y) % 2 == 0) expected[y * kW + x] = inverted;
    }
  }
  EXPECT_PICTURE(canvas, expected);
  // Inverting the same pixels twice gives the original colours back, which is how a focus
  // rectangle is removed.
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_PICTURE(canvas, Picture(kW, kH, kBack));
}

TEST(Primitives, SetAndGetPixel) {
  Canvas canvas(4, 4, kBack);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 2, kInk), kInk);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), kInk);
  // On 32 bits per pixel the written alpha is 0.
  EXPECT_EQ(canvas.Raw(1, 2), 0x00C8283Cu);
  // These points lie one step beyond each of the four edges of the 4 x 4 canvas.
  for (POINT outside : {POINT{-1, 0}, POINT{0, -1}, POINT{4, 0}, POINT{0, 4}}) {
    EXPECT_EQ(GetPixel(canvas.dc(), outside.x, outside.y), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), outside.x, outside.y, kInk), CLR_INVALID);
  }
}

TEST(Primitives, LineToMovesTheCurrentPositionAndPolylineDoesNot) {
  Canvas canvas(kW, kH, kBack);
  POINT p{};
  MoveToEx(canvas.dc(), 2, 3, nullptr);
  LineTo(canvas.dc(), 7, 3);
  GetCurrentPositionEx(canvas.dc(), &p);
  // The position is the end point given to LineTo, although the pixel there is not painted.
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 3);
  const POINT points[] = {{0, 0}, {5, 0}};
  EXPECT_TRUE(::Polyline(canvas.dc(), points, 2));
  GetCurrentPositionEx(canvas.dc(), &p);
  EXPECT_EQ(p.x, 7);
  // One point makes no line, so the call fails, as it does for a null array.
  EXPECT_FALSE(::Polyline(canvas.dc(), points, 1));
  EXPECT_FALSE(::Polyline(canvas.dc(), nullptr, 2));
  POINT previous{};
  MoveToEx(canvas.dc(), 1, 1, &previous);
  // Still 7, so neither the successful Polyline call nor the two refused ones moved the position.
  EXPECT_EQ(previous.x, 7);
}

}  // namespace
}  // namespace gdi_test
