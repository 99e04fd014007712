#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "gdi/text/font_cache.h"
#include "gdi/text/glyph_painter.h"
#include "win/rect.h"

namespace {

using plat::Surface;
using plat::text::FontCache;
using plat::text::FontRequest;
using plat::text::PaintText;
using plat::text::RealizedFont;
using plat::text::TextPaint;

constexpr std::uint32_t kPaper = 0xFF102030;
constexpr COLORREF kInk = RGB(0xC0, 0x40, 0x20);
constexpr COLORREF kBack = RGB(0x11, 0x22, 0x33);
constexpr std::uint32_t kInkPixel = plat::PixelFromColor(kInk);
constexpr std::uint32_t kBackPixel = plat::PixelFromColor(kBack);

class GlyphPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cache_ = FontCache::Create(); }
  static void TearDownTestSuite() { cache_.reset(); }

  void SetUp() override {
    ASSERT_NE(cache_, nullptr);
    FontRequest request;
    request.face = L"Times New Roman";
    request.height = 30;
    font_ = cache_->Get(request);
    ASSERT_NE(font_, nullptr);
  }

  static Surface Paper(int width = 120, int height = 60) {
    Surface surface = *Surface::Create(width, height);
    for (auto& p : surface.Pixels()) p = kPaper;
    return surface;
  }

  // Pixels that differ from the paper, as a bounding box; empty when none.
  static RECT Changed(const Surface& s) {
    RECT box{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.Row(y)[x] == kPaper) continue;
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
               std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box.left < box.right ? box : RECT{};
  }

  static inline std::unique_ptr<FontCache> cache_;
  RealizedFont* font_ = nullptr;
};

TEST_F(GlyphPaint, GlyphsLandInTheirCellInTheTextColour) {
  Surface s = Paper();
  const RECT all{0, 0, s.Width(), s.Height()};
  const auto width = PaintText(s, *font_, {10, 5, L"H7"}, {kInkPixel, std::nullopt}, {&all, 1});
  EXPECT_EQ(width, font_->Width(L"H7"));
  const RECT box = Changed(s);
  const TEXTMETRICW& tm = font_->Metrics();
  // Inside the cells, and 'H' reaches from near the cap height to the baseline.
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 10 + width);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 5 + tm.tmAscent);
  EXPECT_LT(box.top, 5 + tm.tmAscent - 15);
  EXPECT_GE(box.bottom, 5 + tm.tmAscent - 1);

  // The stems of 'H' are solid ink; edges are blends between ink and paper.
  int solid = 0;
  for (const std::uint32_t p : s.Pixels()) {
    if (p == kInkPixel) ++solid;
    const int red = (p >> 16) & 0xFF;
    EXPECT_TRUE(red >= 0x10 && red <= 0xC0) << std::hex << p;
  }
  EXPECT_GT(solid, 40);
}

// Every pixel under a glyph moves each channel towards the ink by the
// glyph's coverage/255, the step rounded to nearest with halves away from
// zero; checked over a background whose channels run through all values in
// both directions from the ink.
TEST_F(GlyphPaint, GlyphCoverageBlendsEachChannelTowardsTheInk) {
  Surface s = Paper();
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const auto v = static_cast<std::uint32_t>(y * s.Width() + x);
      s.Row(y)[x] = ((v * 7) & 0xFF) | ((v * 13 + 91) & 0xFF) << 8 | ((v * 29 + 17) & 0xFF) << 16 |
                    ((v * 3 + 200) & 0xFF) << 24;
    }
  }
  const Surface before = s.Clone();
  const RECT all{0, 0, s.Width(), s.Height()};
  PaintText(s, *font_, {6, 4, L"W"}, {kInkPixel, std::nullopt}, {&all, 1});

  const plat::text::Glyph& w = font_->GlyphFor(U'W');
  const int left = 6 + w.left, top = 4 + font_->Metrics().tmAscent - w.top;
  int blended = 0;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const bool inside = x >= left && x < left + w.width && y >= top && y < top + w.rows;
      const int c = inside ? w.coverage[static_cast<std::size_t>((y - top) * w.width + (x - left))] : 0;
      const std::uint32_t d = before.Row(y)[x];
      std::uint32_t expected = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 0xFF), ic = static_cast<int>((kInkPixel >> shift) & 0xFF);
        const int step = ((ic - dc) * c + (ic >= dc ? 127 : -127)) / 255;
        expected |= static_cast<std::uint32_t>(dc + step) << shift;
      }
      ASSERT_EQ(s.Row(y)[x], expected) << "at " << x << "," << y << " coverage " << c;
      blended += c > 0 && c < 255;
    }
  }
  EXPECT_GT(blended, 20);
}

TEST_F(GlyphPaint, TwoLevelTargetsGetInkOrNothing) {
  Surface s = Paper();
  const RECT all{0, 0, s.Width(), s.Height()};
  TextPaint paint{kInkPixel, std::nullopt, true};
  PaintText(s, *font_, {3, 3, L"Wg"}, paint, {&all, 1});
  int ink = 0;
  for (const std::uint32_t p : s.Pixels()) {
    ASSERT_TRUE(p == kPaper || p == kInkPixel) << std::hex << p;
    ink += p == kInkPixel;
  }
  EXPECT_GT(ink, 40);
}

TEST_F(GlyphPaint, NothingOutsideTheClipChanges) {
  Surface whole = Paper();
  const RECT all{0, 0, whole.Width(), whole.Height()};
  PaintText(whole, *font_, {4, 4, L"WWW"}, {kInkPixel, kBackPixel}, {&all, 1});

  // Two bands with a gap between them and beside them.
  const RECT bands[] = {{10, 0, 30, 20}, {40, 15, 60, 60}};
  Surface clipped = Paper();
  PaintText(clipped, *font_, {4, 4, L"WWW"}, {kInkPixel, kBackPixel}, bands);
  for (int y = 0; y < clipped.Height(); ++y) {
    for (int x = 0; x < clipped.Width(); ++x) {
      const POINT pt{x, y};
      const bool inside = PtInRect(&bands[0], pt) || PtInRect(&bands[1], pt);
      EXPECT_EQ(clipped.Row(y)[x], inside ? whole.Row(y)[x] : kPaper) << x << "," << y;
    }
  }
}

TEST_F(GlyphPaint, OpaqueModeFillsExactlyTheTextCells) {
  Surface s = Paper();
  const RECT all{0, 0, s.Width(), s.Height()};
  const auto width = PaintText(s, *font_, {7, 3, L"1 2"}, {kInkPixel, kBackPixel}, {&all, 1});
  const RECT box = Changed(s);
  EXPECT_EQ(box.left, 7);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 7 + width);
  EXPECT_EQ(box.bottom, 3 + font_->Metrics().tmHeight);
  // The space between the digits is background only.
  const int spaceX = 7 + font_->Width(L"1") + 1;
  EXPECT_EQ(s.Row(10)[spaceX], kBackPixel);
}

TEST_F(GlyphPaint, TextPartlyOffTheSurfaceIsCutAtItsEdges) {
  const RECT huge{-1000, -1000, 1000, 1000};
  // The same text on a larger surface, 100 px further in, shows what the
  // small surface must hold at each of its pixels.
  for (const POINT at : {POINT{-15, -20}, POINT{100, 45}, POINT{-8, 40}}) {
    Surface small = Paper();
    PaintText(small, *font_, {at.x, at.y, L"Wg"}, {kInkPixel, kBackPixel}, {&huge, 1});
    Surface large = Paper(small.Width() + 200, small.Height() + 200);
    PaintText(large, *font_, {at.x + 100, at.y + 100, L"Wg"}, {kInkPixel, kBackPixel}, {&huge, 1});
    EXPECT_NE(Changed(small).right, 0) << at.x << "," << at.y;
    for (int y = 0; y < small.Height(); ++y) {
      for (int x = 0; x < small.Width(); ++x) {
        ASSERT_EQ(small.Row(y)[x], large.Row(y + 100)[x + 100]) << at.x << "," << at.y << " at " << x << "," << y;
      }
    }
  }
  // Far-off positions change nothing and do not overflow.
  const RECT widest{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  for (const POINT at : {POINT{INT_MIN, 5}, POINT{INT_MAX - 5, INT_MAX - 5}, POINT{5, INT_MIN}}) {
    Surface s = Paper();
    PaintText(s, *font_, {at.x, at.y, L"Wg"}, {kInkPixel, kBackPixel}, {&widest, 1});
    EXPECT_EQ(Changed(s).right, 0) << at.x << "," << at.y;
  }
}

TEST_F(GlyphPaint, GivenAdvancesPlaceTheCharacters) {
  const RECT all{0, 0, 120, 60};
  Surface apart = Paper();
  const INT advances[] = {40};  // the second has none given: 0
  EXPECT_EQ(PaintText(apart, *font_, {5, 5, L"17", {}, advances}, {kInkPixel, std::nullopt}, {&all, 1}), 40);
  Surface expected = Paper();
  PaintText(expected, *font_, {5, 5, L"1"}, {kInkPixel, std::nullopt}, {&all, 1});
  PaintText(expected, *font_, {45, 5, L"7"}, {kInkPixel, std::nullopt}, {&all, 1});
  EXPECT_TRUE(std::equal(apart.Pixels().begin(), apart.Pixels().end(), expected.Pixels().begin()));
}

TEST_F(GlyphPaint, PrefixedCharacterIsUnderlinedBelowTheBaseline) {
  Surface plain = Paper();
  Surface marked = Paper();
  const RECT all{0, 0, plain.Width(), plain.Height()};
  PaintText(plain, *font_, {0, 0, L"ab"}, {kInkPixel, std::nullopt}, {&all, 1});
  const std::size_t second[] = {1};
  PaintText(marked, *font_, {0, 0, L"ab", second}, {kInkPixel, std::nullopt}, {&all, 1});
  const int aWidth = font_->Width(L"a");
  const int bWidth = font_->Width(L"b");
  const int baseline = font_->Metrics().tmAscent;
  int underlineRows = 0;
  for (int y = 0; y < plain.Height(); ++y) {
    bool differs = false;
    for (int x = 0; x < plain.Width(); ++x) {
      if (plain.Row(y)[x] == marked.Row(y)[x]) continue;
      differs = true;
      EXPECT_GE(x, aWidth);
      EXPECT_LT(x, aWidth + bWidth);
      EXPECT_GE(y, baseline);
      EXPECT_LT(y, font_->Metrics().tmHeight);
    }
    if (differs) {
      ++underlineRows;
      for (int x = aWidth; x < aWidth + bWidth; ++x) EXPECT_EQ(marked.Row(y)[x], kInkPixel);
    }
  }
  EXPECT_GE(underlineRows, 1);
}

}  // namespace
