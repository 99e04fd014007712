/*
 * Paints short strings with PaintText onto small in-memory surfaces and checks the pixels that
 * result. The fixture shares one font cache across its tests and fetches a 30 px font before each
 * of them. Surfaces start out in a single paper colour, so whatever differs from it was painted.
 * Where a result is hard to state outright, it is compared with a second painting that must agree,
 * or with the blend worked out again pixel by pixel. The span test needs no font: it hands made-up
 * coverage straight to IndexSpans.
 */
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

// Paper and ink differ in each colour channel and not in one direction: towards the ink red and
// green rise while blue falls from 0x30 to 0x20.
constexpr std::uint32_t kPaper = 0xFF102030;
constexpr COLORREF kInk = RGB(0xC0, 0x40, 0x20);
constexpr COLORREF kBack = RGB(0x11, 0x22, 0x33);
// A COLORREF has red in its lowest byte, while these pixels have it in bits 16 to 23, so colours
// are converted before they are compared with pixels.
constexpr std::uint32_t kInkPixel = plat::PixelFromColor(kInk);
constexpr std::uint32_t kBackPixel = plat::PixelFromColor(kBack);

class GlyphPaint : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so a null cache is caught in SetUp, where it fails each test
  // before the cache is used.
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
    // The box starts inside out, so the first changed pixel sets all four sides. Right and bottom
    // are exclusive: a lone change at 4,7 gives {4, 7, 5, 8}.
    RECT box{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.Row(y)[x] == kPaper) continue;
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
               std::max<LONG>(box.bottom, y + 1)};
      }
    }
    // Without a change, left is still the width and right is 0. The result is then all zeros,
    // which lets tests check right against 0 to see whether anything was painted.
    return box.left < box.right ? box : RECT{};
  }

  static inline std::unique_ptr<FontCache> cache_;
  // Not owned here: the pointer comes from cache_ and is fetched again for each test.
  RealizedFont* font_ = nullptr;
};

TEST_F(GlyphPaint, GlyphsLandInTheirCellInTheTextColour) {
  Surface s = Paper();
  const RECT all{0, 0, s.Width(), s.Height()};
  // The clip is a list of rectangles, here a single one over the whole surface. With no background
  // colour given, the paper stays visible around the strokes.
  const auto width = PaintText(s, *font_, {10, 5, L"H7"}, {kInkPixel, std::nullopt}, {&all, 1});
  EXPECT_EQ(width, font_->Width(L"H7"));
  const RECT box = Changed(s);
  const TEXTMETRICW& tm = font_->Metrics();
  // Inside the cells, and 'H' reaches from near the cap height to the baseline.
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 10 + width);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 5 + tm.tmAscent);
  // The text's y is the top of its cell, so the baseline lies tmAscent rows below 5. The 'H' has
  // to rise more than 15 rows above it.
  EXPECT_LT(box.top, 5 + tm.tmAscent - 15);
  EXPECT_GE(box.bottom, 5 + tm.tmAscent - 1);

  // The stems of 'H' are solid ink; edges are blends between ink and paper.
  int solid = 0;
  for (const std::uint32_t p : s.Pixels()) {
    // Only the red channel is checked for blends: paper has 0x10 and ink 0xC0, so a value outside
    // that range means a step overshot or channels were mixed up.
    if (p == kInkPixel) ++solid;
    const int red = (p >> 16) & 0xFF;
    EXPECT_TRUE(red >= 0x10 && red <= 0xC0) << std::hex << p;
  }
  EXPECT_GT(solid, 40);
}

// Every pixel under a glyph moves each channel towards the ink by the
// glyph's coverage/255, the step rounded to nearest with halves away from
// zero; checked over a background whose channels run through all values in
// both directions from the ink. The large glyph has stems wide enough to be
// filled as blocks beside the short stretches blended with their edges.
TEST_F(GlyphPaint, GlyphCoverageBlendsEachChannelTowardsTheInk) {
  struct Case {
    int height;
    char32_t c;
    int width, rows;
  };
  for (const Case& k : {Case{30, U'W', 120, 60}, Case{200, U'H', 240, 240}}) {
    FontRequest request;
    request.face = L"Times New Roman";
    request.height = k.height;
    RealizedFont* font = cache_->Get(request);
    ASSERT_NE(font, nullptr);
    Surface s = Paper(k.width, k.rows);
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        // The factors 7, 13, 29 and 3 are odd, so each byte takes all 256 values within any 256
        // consecutive pixels. The top byte varies too, so its blending is tested like that of the
        // colours.
        const auto v = static_cast<std::uint32_t>(y * s.Width() + x);
        s.Row(y)[x] = ((v * 7) & 0xFF) | ((v * 13 + 91) & 0xFF) << 8 | ((v * 29 + 17) & 0xFF) << 16 |
                      ((v * 3 + 200) & 0xFF) << 24;
      }
    }
    // Painting overwrites the background that the expected values are computed from, so a copy is
    // kept.
    const Surface before = s.Clone();
    const RECT all{0, 0, s.Width(), s.Height()};
    const wchar_t text[] = {static_cast<wchar_t>(k.c), 0};
    PaintText(s, *font, {6, 4, text}, {kInkPixel, std::nullopt}, {&all, 1});

    const plat::text::Glyph& g = font->GlyphFor(k.c);
    // g.left is counted from the pen position and g.top upwards from the baseline. With an ascent
    // of 27 and a g.top of 20, the first glyph row would be 4 + 27 - 20 = 11.
    const int left = 6 + g.left, top = 4 + font->Metrics().tmAscent - g.top;
    int blended = 0;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        const bool inside = x >= left && x < left + g.width && y >= top && y < top + g.rows;
        // Coverage holds g.width bytes for each row, without padding. Outside the glyph it counts
        // as 0, which makes the step below 0, so those pixels must keep their background.
        const int c = inside ? g.coverage[static_cast<std::size_t>((y - top) * g.width + (x - left))] : 0;
        const std::uint32_t d = before.Row(y)[x];
        std::uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const int dc = static_cast<int>((d >> shift) & 0xFF), ic = static_cast<int>((kInkPixel >> shift) & 0xFF);
          // Division truncates towards zero, so 127 with the sign of the difference is added
          // first. From 16 to 192 at coverage 128: (176 * 128 + 127) / 255 = 88, giving 104. From
          // 48 to 32: (-16 * 128 - 127) / 255 = -8, giving 40. Coverage 255 lands exactly on the
          // ink.
          const int step = ((ic - dc) * c + (ic >= dc ? 127 : -127)) / 255;
          expected |= static_cast<std::uint32_t>(dc + step) << shift;
        }
        // An assertion, so a wrong blend stops at its first pixel and does not report thousands.
        ASSERT_EQ(s.Row(y)[x], expected) << k.height << " px, at " << x << "," << y << " coverage " << c;
        blended += c > 0 && c < 255;
      }
    }
    // Makes sure the glyph had partly covered pixels at all, without which the rounding would go
    // untested.
    EXPECT_GT(blended, 20) << k.height << " px";
    const bool filled = std::any_of(g.spans.begin(), g.spans.end(), [](const auto& span) { return span.full; });
    // Keeps the two sizes on their two paths: the 200 px 'H' must contain a filled stretch, the 30
    // px 'W' none. If either changed, one path would no longer be covered by the pixel check
    // above.
    EXPECT_EQ(filled, k.height == 200) << k.height << " px";
  }
}

// Each row's covered pixels become runs: long fully covered stretches are
// filled, everything else covered is blended, and gaps end runs.
TEST(GlyphSpans, LongSolidStretchesAreFilledAndTheRestBlended) {
  using plat::text::Glyph;
  constexpr int kFill = Glyph::kShortestFill;
  struct Span {
    int start, length;
    bool full;
    // Lets whole vectors of expected and found spans be compared at once.
    bool operator==(const Span&) const = default;
  };
  // Expands pairs of count and coverage into one row: {2, 0}, {1, 90} becomes 0, 0, 90.
  const auto row = [](std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> r;
    for (const auto& [n, v] : runs) r.insert(r.end(), static_cast<std::size_t>(n), v);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> coverage;
    std::vector<Span> spans;
  };
  // Starts count from the row's left edge. Around a short stem, two blank pixels are followed by 1
  // + (kFill - 1) + 1 covered ones, which make a single blended run of kFill + 1 from 2. One more
  // solid pixel in the stem splits that shape into edge, fill and edge, as in the case after it.
  const Case cases[] = {
      {"nothing covered", row({{20, 0}}), {}},
      {"solid one short of a fill", row({{kFill - 1, 255}}), {{0, kFill - 1, false}}},
      {"solid exactly a fill", row({{kFill, 255}}), {{0, kFill, true}}},
      {"edges around a short stem", row({{2, 0}, {1, 90}, {kFill - 1, 255}, {1, 40}}), {{2, kFill + 1, false}}},
      {"edges around a long stem",
       row({{1, 90}, {kFill, 255}, {1, 40}}),
       {{0, 1, false}, {1, kFill, true}, {kFill + 1, 1, false}}},
      {"two strokes", row({{3, 128}, {2, 0}, {2, 255}, {1, 7}}), {{0, 3, false}, {5, 3, false}}},
      {"a long stem at the end", row({{1, 0}, {1, 200}, {kFill + 1, 255}}), {{1, 1, false}, {2, kFill + 1, true}}},
      {"a short stem between two long ones",
       row({{kFill, 255}, {1, 100}, {3, 255}, {1, 100}, {kFill, 255}}),
       {{0, kFill, true}, {kFill, 5, false}, {kFill + 5, kFill, true}}},
  };
  for (const Case& k : cases) {
    Glyph glyph;
    glyph.width = static_cast<int>(k.coverage.size());
    glyph.rows = 2;  // the same row twice: each row's runs are found on their own
    glyph.coverage = k.coverage;
    glyph.coverage.insert(glyph.coverage.end(), k.coverage.begin(), k.coverage.end());
    glyph.spans = {{9, 9, true}};  // anything there before is replaced
    plat::text::IndexSpans(glyph);
    // rowSpans has one entry more than there are rows: the spans of row y run from rowSpans[y] up
    // to rowSpans[y + 1]. The last row thus needs no special end, and a row with nothing covered
    // has two equal entries.
    ASSERT_EQ(glyph.rowSpans.size(), 3u) << k.what;
    for (int y = 0; y < 2; ++y) {
      std::vector<Span> got;
      for (std::size_t i = glyph.rowSpans[y]; i < glyph.rowSpans[y + 1]; ++i) {
        got.push_back({glyph.spans[i].start, glyph.spans[i].length, glyph.spans[i].full});
      }
      EXPECT_EQ(got, k.spans) << k.what << ", row " << y;
    }
  }
}

TEST_F(GlyphPaint, TwoLevelTargetsGetInkOrNothing) {
  Surface s = Paper();
  const RECT all{0, 0, s.Width(), s.Height()};
  // The third member asks for two-level output, in which a partly covered pixel becomes either
  // full ink or untouched paper.
  TextPaint paint{kInkPixel, std::nullopt, true};
  PaintText(s, *font_, {3, 3, L"Wg"}, paint, {&all, 1});
  int ink = 0;
  for (const std::uint32_t p : s.Pixels()) {
    ASSERT_TRUE(p == kPaper || p == kInkPixel) << std::hex << p;
    ink += p == kInkPixel;
  }
  // Bare paper would pass the loop above, so some ink is required as well.
  EXPECT_GT(ink, 40);
}

TEST_F(GlyphPaint, NothingOutsideTheClipChanges) {
  Surface whole = Paper();
  const RECT all{0, 0, whole.Width(), whole.Height()};
  // A background is painted too, so a clipping mistake also shows between the strokes, where
  // glyphs alone would leave the paper as it was.
  PaintText(whole, *font_, {4, 4, L"WWW"}, {kInkPixel, kBackPixel}, {&all, 1});

  // Two bands with a gap between them and beside them.
  const RECT bands[] = {{10, 0, 30, 20}, {40, 15, 60, 60}};
  // Rows 15 to 19 lie in both bands, so painting one of those rows has to skip the gap from x 30
  // to 39 and then go on.
  Surface clipped = Paper();
  PaintText(clipped, *font_, {4, 4, L"WWW"}, {kInkPixel, kBackPixel}, bands);
  for (int y = 0; y < clipped.Height(); ++y) {
    for (int x = 0; x < clipped.Width(); ++x) {
      const POINT pt{x, y};
      // PtInRect leaves out the right and bottom edges, so x 30 is already outside the first band.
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
  // One pixel into the space's cell, past the cell of the '1'. Row 10 lies within the cells, which
  // start at row 3.
  EXPECT_EQ(s.Row(10)[spaceX], kBackPixel);
}

TEST_F(GlyphPaint, TextPartlyOffTheSurfaceIsCutAtItsEdges) {
  const RECT huge{-1000, -1000, 1000, 1000};
  // The same text on a larger surface, 100 px further in, shows what the
  // small surface must hold at each of its pixels.
  for (const POINT at : {POINT{-15, -20}, POINT{100, 45}, POINT{-8, 40}}) {
    Surface small = Paper();
    PaintText(small, *font_, {at.x, at.y, L"Wg"}, {kInkPixel, kBackPixel}, {&huge, 1});
    // With 200 px more each way and the text moved in by 100, no position is cut here: {-15, -20}
    // becomes {85, 80} and {100, 45} becomes {200, 145}.
    Surface large = Paper(small.Width() + 200, small.Height() + 200);
    PaintText(large, *font_, {at.x + 100, at.y + 100, L"Wg"}, {kInkPixel, kBackPixel}, {&huge, 1});
    // Part of the text must show at each position, or the comparison would only match paper with
    // paper.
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
    // Adding a glyph's size to INT_MAX - 5 would exceed an int, and so would this clip's own
    // width. The clip excludes none of the positions, so the surface's edges must do it.
    PaintText(s, *font_, {at.x, at.y, L"Wg"}, {kInkPixel, kBackPixel}, {&widest, 1});
    EXPECT_EQ(Changed(s).right, 0) << at.x << "," << at.y;
  }
}

TEST_F(GlyphPaint, GivenAdvancesPlaceTheCharacters) {
  const RECT all{0, 0, 120, 60};
  Surface apart = Paper();
  const INT advances[] = {40};  // the second has none given: 0
  // The empty fourth member means no underlined characters. The return value is the sum of the
  // advances, 40 + 0, not the width of the font's own characters.
  EXPECT_EQ(PaintText(apart, *font_, {5, 5, L"17", {}, advances}, {kInkPixel, std::nullopt}, {&all, 1}), 40);
  Surface expected = Paper();
  PaintText(expected, *font_, {5, 5, L"1"}, {kInkPixel, std::nullopt}, {&all, 1});
  // The '7' starts one given advance after the '1', at 5 + 40.
  PaintText(expected, *font_, {45, 5, L"7"}, {kInkPixel, std::nullopt}, {&all, 1});
  EXPECT_TRUE(std::equal(apart.Pixels().begin(), apart.Pixels().end(), expected.Pixels().begin()));
}

TEST_F(GlyphPaint, PrefixedCharacterIsUnderlinedBelowTheBaseline) {
  Surface plain = Paper();
  Surface marked = Paper();
  const RECT all{0, 0, plain.Width(), plain.Height()};
  PaintText(plain, *font_, {0, 0, L"ab"}, {kInkPixel, std::nullopt}, {&all, 1});
  // An index into the text, so 1 marks the 'b'.
  const std::size_t second[] = {1};
  PaintText(marked, *font_, {0, 0, L"ab", second}, {kInkPixel, std::nullopt}, {&all, 1});
  const int aWidth = font_->Width(L"a");
  const int bWidth = font_->Width(L"b");
  const int baseline = font_->Metrics().tmAscent;
  int underlineRows = 0;
  for (int y = 0; y < plain.Height(); ++y) {
    bool differs = false;
    for (int x = 0; x < plain.Width(); ++x) {
      // Both surfaces hold the same glyphs, so each difference belongs to the underline.
      if (plain.Row(y)[x] == marked.Row(y)[x]) continue;
      differs = true;
      EXPECT_GE(x, aWidth);
      EXPECT_LT(x, aWidth + bWidth);
      EXPECT_GE(y, baseline);
      EXPECT_LT(y, font_->Metrics().tmHeight);
    }
    if (differs) {
      ++underlineRows;
      // The line must be solid over the full width of the 'b' cell, not just under its strokes.
      for (int x = aWidth; x < aWidth + bWidth; ++x) EXPECT_EQ(marked.Row(y)[x], kInkPixel);
    }
  }
  EXPECT_GE(underlineRows, 1);
}

}  // namespace
