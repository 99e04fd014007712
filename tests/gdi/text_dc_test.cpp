// Text through a DC: the selected font, the DC's colours, mode, viewport
// origin and clip, and the failures of bad arguments.
#include <cstring>
#include <memory>
#include <vector>

#include "canvas.h"
#include "gdi/font_units.h"
#include "gdi/text_glue.h"
#include "gdi/window_system.h"

namespace gdi_test {
namespace {

constexpr COLORREF kPaper = RGB(10, 20, 30);
constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kBack = RGB(200, 0, 0);

HFONT MakeFont(const wchar_t* face, LONG height, LONG weight = 0) {
  LOGFONTW log{};
  log.lfHeight = height;
  log.lfWeight = weight;
  std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&log);
}

// Owns a font selected into a canvas for the test's length.
class TextCanvas : public Canvas {
 public:
  TextCanvas(int w, int h, const wchar_t* face = L"Times New Roman", LONG height = 30)
      : Canvas(w, h, kPaper), font_(MakeFont(face, height)) {
    previous_ = SelectObject(dc(), font_);
    SetTextColor(dc(), kInk);
    SetBkMode(dc(), TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc(), previous_);
    DeleteObject(font_);
  }

  // The bounding box of the pixels that are not paper; empty when none.
  RECT Inked() const {
    RECT box{w(), h(), 0, 0};
    const auto pixels = Pixels();
    for (int y = 0; y < h(); ++y) {
      for (int x = 0; x < w(); ++x) {
        if (pixels[y * w() + x] == kPaper) continue;
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
               std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box.left < box.right ? box : RECT{};
  }

 private:
  HFONT font_;
  HGDIOBJ previous_;
};

TEST(DcText, MetricsAndExtentsComeFromTheSelectedFont) {
  TextCanvas canvas(10, 10);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 30);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"17", 2, &size));
  EXPECT_EQ(size.cy, 30);
  SIZE one{}, seven{};
  GetTextExtentPoint32W(canvas.dc(), L"1", 1, &one);
  GetTextExtentPoint32W(canvas.dc(), L"7", 1, &seven);
  EXPECT_EQ(size.cx, one.cx + seven.cx);
  EXPECT_GT(one.cx, 5);

  // A new DC carries the system font until another is selected.
  const HDC plain = CreateCompatibleDC(nullptr);
  TEXTMETRICW system{};
  ASSERT_TRUE(GetTextMetricsW(plain, &system));
  EXPECT_EQ(system.tmHeight, 16);
  EXPECT_EQ(system.tmWeight, 700);
  DeleteDC(plain);
}

// A scaled window lays its text out at scale 1 and draws it at its own
// scale, so one font is asked for at both in turn, and windows of other
// scales ask for it too: each call gets the font of its scale.
TEST(DcText, AFontIsRealisedAtTheScaleEachCallAsksFor) {
  plat::gdi::Font font;
  font.log.lfHeight = 30;
  std::wcscpy(font.log.lfFaceName, L"Times New Roman");
  const auto height = [&font](int quarters) {
    const plat::text::RealizedFont* realized = plat::gdi::RealizeFont(font, plat::ScaleFactor::FromQuarters(quarters));
    return realized ? realized->Metrics().tmHeight : -1;
  };
  for (const int quarters : {4, 8, 4, 8, 6, 6, 4, 8, 4}) {
    EXPECT_EQ(height(quarters), 30 * quarters / 4) << quarters << " quarters";
  }
}

TEST(DcText, BadArgumentsFailWithoutTouchingAnything) {
  TextCanvas canvas(40, 40);
  const HDC madeUp = reinterpret_cast<HDC>(0x1234567);
  RECT r{0, 0, 40, 40};
  TEXTMETRICW tm{};
  SIZE size{};
  EXPECT_EQ(DrawTextW(nullptr, L"1", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(madeUp, L"1", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(canvas.dc(), L"1", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextW(canvas.dc(), nullptr, 1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(canvas.dc(), L"1", -2, &r, 0), 0);
  EXPECT_FALSE(GetTextMetricsW(madeUp, &tm));
  EXPECT_FALSE(GetTextMetricsW(canvas.dc(), nullptr));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), L"1", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), nullptr, 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), L"1", 1, nullptr));
  EXPECT_FALSE(TextOutW(madeUp, 0, 0, L"1", 1));
  EXPECT_FALSE(TextOutW(canvas.dc(), 0, 0, nullptr, 1));
  EXPECT_FALSE(TextOutW(canvas.dc(), 0, 0, L"1", -1));
  EXPECT_EQ(canvas.Inked().right, 0);

  // Dialog units of a handle that is not a live font.
  const HFONT stale = MakeFont(L"Times New Roman", 20);
  ASSERT_TRUE(DeleteObject(stale));
  for (HFONT bad : {HFONT{}, stale, reinterpret_cast<HFONT>(canvas.bitmap())}) {
    const SIZE units = plat::gdi::DialogBaseUnits(bad);
    EXPECT_EQ(units.cx, 0);
    EXPECT_EQ(units.cy, 0);
  }
}

TEST(DcText, AFontDeletedWhileSelectedStillDrawsUntilDeselected) {
  TextCanvas canvas(40, 40);
  const HFONT font = MakeFont(L"Times New Roman", 20);
  const HGDIOBJ previous = SelectObject(canvas.dc(), font);
  DeleteObject(font);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  SelectObject(canvas.dc(), previous);
}

// The caption sequence of a number button: measure with 1041, centre by
// truncating halves, draw with 17.
TEST(DcText, CaptionIsMeasuredCentredAndDrawnInTheFace) {
  TextCanvas canvas(60, 40);
  const RECT face{10, 8, 46, 32};  // 36 x 24
  for (const wchar_t* caption : {L"0", L"17", L"36"}) {
    RECT r = face;
    const int height = DrawTextW(canvas.dc(), caption, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc(), caption, static_cast<int>(std::wcslen(caption)), &size);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(r.left, face.left);
    EXPECT_EQ(r.top, face.top);
    EXPECT_EQ(r.right, face.left + size.cx);
    EXPECT_EQ(r.bottom, face.top + 30);
    EXPECT_EQ(canvas.Inked().right, 0) << "DT_CALCRECT draws nothing";

    const int dx = ((face.right - face.left) - (r.right - r.left)) / 2;
    const int dy = ((face.bottom - face.top) - (r.bottom - r.top)) / 2;
    OffsetRect(&r, dx, dy);
    EXPECT_EQ(DrawTextW(canvas.dc(), caption, -1, &r, DT_WORDBREAK | DT_CENTER), 30);
    const RECT inked = canvas.Inked();
    // Digits sit between the cap height and the baseline (ascent 24 in a
    // 30 px cell moved up by 3), inside the measured box and the face.
    EXPECT_GE(inked.left, r.left) << caption;
    EXPECT_LE(inked.right, r.right) << caption;
    EXPECT_GE(inked.top, face.top) << caption;
    EXPECT_LE(inked.bottom, face.top - 3 + 24 + 1) << caption;
    EXPECT_LE(std::abs((inked.left - face.left) - (face.right - inked.right)), 3) << caption;
    const RECT all{0, 0, canvas.w(), canvas.h()};
    const HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(canvas.dc(), &all, paper);
    DeleteObject(paper);
  }
}

TEST(DcText, ViewportOriginModeAndColoursApply) {
  TextCanvas canvas(80, 50);
  SetViewportOrgEx(canvas.dc(), 20, 10, nullptr);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), kBack);
  ASSERT_TRUE(TextOutW(canvas.dc(), 5, 2, L"8", 1));
  SIZE size{};
  GetTextExtentPoint32W(canvas.dc(), L"8", 1, &size);
  SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);  // pixels are read back in device coordinates
  // The opaque cell is exactly the character's cell, moved by the origin.
  const RECT inked = canvas.Inked();
  EXPECT_EQ(inked.left, 25);
  EXPECT_EQ(inked.top, 12);
  EXPECT_EQ(inked.right, 25 + size.cx);
  EXPECT_EQ(inked.bottom, 12 + 30);
  EXPECT_EQ(GetPixel(canvas.dc(), 26, 13), kBack);
  bool ink = false;
  for (COLORREF p : canvas.Pixels()) ink |= p == kInk;
  EXPECT_TRUE(ink);
}

TEST(DcText, DrawTextClipsToItsRectangleUnlessToldNot) {
  // An over-wide word in a narrow rectangle.
  const RECT narrow{30, 0, 40, 40};
  TextCanvas clipped(80, 40);
  RECT r = narrow;
  DrawTextW(clipped.dc(), L"WWW", -1, &r, DT_WORDBREAK | DT_CENTER);
  const RECT a = clipped.Inked();
  EXPECT_GE(a.left, narrow.left);
  EXPECT_LE(a.right, narrow.right);

  TextCanvas overflowing(80, 40);
  r = narrow;
  DrawTextW(overflowing.dc(), L"WWW", -1, &r, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
  const RECT b = overflowing.Inked();
  EXPECT_LT(b.left, narrow.left - 5);
  EXPECT_GT(b.right, narrow.right + 5);
}

// A clip of many rectangles, at and one past what a drawn run keeps on the
// stack: every stripe is painted and nothing between them.
TEST(DcText, BoundedTextKeepsToAClipOfManyRectangles) {
  for (const int stripes : {16, 17}) {
    auto surface = std::make_shared<plat::Surface>(*plat::Surface::Create(100, 40));
    const std::uint32_t paper = plat::PixelFromColor(kPaper);
    for (auto& p : surface->Pixels()) p = paper;
    std::vector<RECT> clip;
    for (int i = 0; i < stripes; ++i) clip.push_back({4 * i, 0, 4 * i + 2, 40});
    const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{0, 0}, clip);
    ASSERT_NE(dc, nullptr);
    const HFONT font = MakeFont(L"Times New Roman", 30);
    const HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, kInk);
    SetBkColor(dc, kBack);
    SetBkMode(dc, OPAQUE);
    RECT bound{0, 0, 100, 40};
    ASSERT_GT(DrawTextW(dc, L"WWWWWWWWWW", -1, &bound, DT_SINGLELINE), 0);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool inStripe = x % 4 < 2 && x / 4 < stripes;
        if (inStripe && y < tm.tmHeight) {
          ASSERT_NE(surface->Row(y)[x], paper) << stripes << " stripes: " << x << "," << y;
        } else if (!inStripe) {
          ASSERT_EQ(surface->Row(y)[x], paper) << stripes << " stripes: " << x << "," << y;
        }
      }
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    plat::gdi::DestroySurfaceDc(dc);
  }
}

TEST(DcText, WindowDcDrawsThroughItsOriginAndOnlyInsideItsClip) {
  auto surface = std::make_shared<plat::Surface>(*plat::Surface::Create(100, 60));
  const std::uint32_t paper = plat::PixelFromColor(kPaper);
  for (auto& p : surface->Pixels()) p = paper;
  const RECT clip[] = {{10, 10, 40, 50}, {60, 10, 90, 50}};
  const HDC dc = plat::gdi::CreateSurfaceDc(surface, POINT{5, 5}, clip);
  ASSERT_NE(dc, nullptr);
  const HFONT font = MakeFont(L"Times New Roman", 30);
  const HGDIOBJ previous = SelectObject(dc, font);
  SetTextColor(dc, kInk);
  SetBkColor(dc, kBack);  // opaque: the cells fill the clip wherever they reach
  ASSERT_TRUE(TextOutW(dc, 0, 0, L"WWWWWW", 6));
  int inside = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      const POINT pt{x, y};
      const bool visible = PtInRect(&clip[0], pt) || PtInRect(&clip[1], pt);
      const bool inCells = y >= 5 && y < 35;  // the cells start at the origin
      if (!visible || !inCells) {
        ASSERT_EQ(surface->Row(y)[x], paper) << x << "," << y;
      } else {
        ASSERT_NE(surface->Row(y)[x], paper) << x << "," << y;
        ++inside;
      }
    }
  }
  EXPECT_GT(inside, 0);
  SelectObject(dc, previous);
  DeleteObject(font);
  plat::gdi::DestroySurfaceDc(dc);
}

TEST(DcText, ExtTextOutDrawsGlyphsAfterItsRectangle) {
  TextCanvas canvas(80, 40);
  SetBkColor(canvas.dc(), kBack);
  const RECT box{20, 40, 0, 0};  // swapped edges are taken as the same rectangle
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 2, 2, ETO_OPAQUE | ETO_CLIPPED, &box, L"WW", 2, nullptr));
  const RECT inked = canvas.Inked();
  EXPECT_EQ(inked.left, 0);
  EXPECT_EQ(inked.right, 20) << "the glyphs are clipped to the rectangle";
  bool ink = false;
  for (COLORREF p : canvas.Pixels()) ink |= p == kInk;
  EXPECT_TRUE(ink);

  TextCanvas spaced(80, 40);
  const INT dx[] = {40, 0};
  ASSERT_TRUE(ExtTextOutW(spaced.dc(), 0, 0, 0, nullptr, L"11", 2, dx));
  const RECT ones = spaced.Inked();
  EXPECT_GT(ones.right - ones.left, 40);
}

TEST(DcText, ShellDialogFontHasBaseUnitsSixByThirteen) {
  const HFONT shell = MakeFont(L"MS Shell Dlg", -11);
  const SIZE units = plat::gdi::DialogBaseUnits(shell);
  EXPECT_EQ(units.cx, 6);
  EXPECT_EQ(units.cy, 13);
  DeleteObject(shell);
}

}  // namespace
}  // namespace gdi_test
