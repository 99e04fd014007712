/*
 * Checks how a request for a face, height, weight and family becomes a realised font: which
 * installed face stands in, what size it gets, and which metrics, advances and glyphs it serves.
 * One FontCache is created for the whole suite, and the tests reach it through Font(), which
 * builds the request and returns the cached font by reference. Fonts realised in one test are
 * therefore still there in the next. The expected names and pixel counts depend on the Liberation
 * and DejaVu fonts being installed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string_view>

#include "gdi/text/font_cache.h"

namespace {

using plat::text::FontCache;
using plat::text::FontRequest;
using plat::text::RealizedFont;

class Fonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cache_ = FontCache::Create(); }
  static void TearDownTestSuite() { cache_.reset(); }

  // A fatal failure here skips the test body, where Font() would dereference the null cache.
  void SetUp() override { ASSERT_NE(cache_, nullptr) << "fontconfig or FreeType could not be set up"; }

  // The sign of the height selects its meaning: positive limits the whole cell, negative gives the
  // em height, zero asks for the default. Weight 0 states no preference and ends up as 400 in the
  // table below.
  static RealizedFont& Font(const wchar_t* face, int height, int weight = 0, std::uint8_t pitchAndFamily = 0) {
    FontRequest request;
    request.face = face;
    request.height = height;
    request.weight = weight;
    request.pitchAndFamily = pitchAndFamily;
    RealizedFont* font = cache_->Get(request);
    EXPECT_NE(font, nullptr) << "no font for height " << height;
    return *font;
  }

  static inline std::unique_ptr<FontCache> cache_;
};

TEST_F(Fonts, ProgramFaceNamesMapToTheirStandIns) {
  struct Case {
    const wchar_t* face;
    int height;
    int weight;
    const char* fullName;
    int tmWeight;
  } cases[] = {
      {L"Times New Roman", 30, 0, "Liberation Serif", 400},
      {L"Times New Roman", 30, 700, "Liberation Serif Bold", 700},
      {L"MS Shell Dlg", -11, 0, "DejaVu Sans Condensed", 400},
      {L"MS Shell Dlg 2", -11, 0, "DejaVu Sans Condensed", 400},
      {L"Microsoft Sans Serif", -11, 0, "DejaVu Sans Condensed", 400},
      {L"Tahoma", -11, 700, "DejaVu Sans Condensed Bold", 700},
      {L"Bernard MT Condensed", 35, 700, "Liberation Serif Bold", 700},
      // The system lists Arial and Tahoma behind other sans requests; only the
      // family asked for may pick the stand-in.
      {L"Arial", 16, 0, "Liberation Sans", 400},
      {L"Courier New", 16, 0, "Liberation Mono", 400},
  };
  for (const Case& c : cases) {
    RealizedFont& font = Font(c.face, c.height, c.weight);
    EXPECT_EQ(font.File().fullName, c.fullName) << c.face << " " << c.weight;
    EXPECT_EQ(font.Metrics().tmWeight, c.tmWeight) << c.face << " " << c.weight;
  }
}

// The family sits in the high four bits and the pitch in the low ones, hence the 0xF0 mask. Of the
// three families, modern alone must come out fixed pitch.
TEST_F(Fonts, UnknownFaceFollowsTheRequestedFamily) {
  constexpr std::uint8_t kRoman = 0x10, kSwiss = 0x20, kModern = 0x30;
  for (std::uint8_t family : {kRoman, kSwiss, kModern}) {
    const TEXTMETRICW& tm = Font(L"No Such Face", 20, 0, family).Metrics();
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, family) << int(family);
    // The low bit set means variable pitch.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, family == kModern) << int(family);
  }
}

TEST_F(Fonts, PositiveHeightIsTheLargestCellNotExceedingIt) {
  for (const wchar_t* face : {L"Times New Roman", L"Bernard MT Condensed", L"MS Shell Dlg"}) {
    for (int height : {8, 13, 24, 30, 35, 36, 100}) {
      RealizedFont& font = Font(face, height, 700);
      const TEXTMETRICW& tm = font.Metrics();
      EXPECT_LE(tm.tmHeight, height) << face << " " << height;
      // The em grows in whole pixels, and one step can add more than one pixel to the cell, so the
      // exact height is not always reachable.
      EXPECT_GE(tm.tmHeight, height - 2) << face << " " << height;
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
      EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - font.EmHeight());
      // One pixel more of em would break the limit.
      EXPECT_GT(Font(face, -(font.EmHeight() + 1), 700).Metrics().tmHeight, height) << face << " " << height;
    }
  }
}

TEST_F(Fonts, NegativeHeightIsTheEmHeight) {
  for (int height : {-8, -11, -27, -40}) {
    RealizedFont& font = Font(L"Times New Roman", height);
    EXPECT_EQ(font.EmHeight(), -height);
    EXPECT_EQ(font.Metrics().tmHeight - font.Metrics().tmInternalLeading, -height);
  }
}

TEST_F(Fonts, NumberFontCellIsThirtyPixels) {
  const TEXTMETRICW& tm = Font(L"Times New Roman", 30).Metrics();
  EXPECT_EQ(tm.tmHeight, 30);
  EXPECT_EQ(tm.tmAscent, 24);
  EXPECT_EQ(tm.tmDescent, 6);
}

TEST_F(Fonts, ZeroAndExtremeHeightsGiveUsableFonts) {
  // Zero is handled like a positive cell height of kDefaultCellHeight, with the same two pixels of
  // tolerance.
  const TEXTMETRICW& byDefault = Font(L"MS Shell Dlg", 0).Metrics();
  EXPECT_LE(byDefault.tmHeight, RealizedFont::kDefaultCellHeight);
  EXPECT_GE(byDefault.tmHeight, RealizedFont::kDefaultCellHeight - 2);
  // The most negative height has no positive counterpart; both ends are capped.
  EXPECT_EQ(Font(L"MS Shell Dlg", INT_MIN).EmHeight(), RealizedFont::kMaxPixelHeight);
  EXPECT_LE(Font(L"MS Shell Dlg", INT_MAX).Metrics().tmHeight, RealizedFont::kMaxPixelHeight);
}

TEST_F(Fonts, ShellDialogFontGivesBaseUnitsSixByThirteen) {
  // Windows counts a dialog unit as a quarter of the base width and an eighth of the base height,
  // so 40 units across are 40 * 6 / 4 = 60 pixels. A width of 5 would give 50.
  const SIZE units = DialogBaseUnits(Font(L"MS Shell Dlg", -11));
  EXPECT_EQ(units.cx, 6);
  EXPECT_EQ(units.cy, 13);
  // Not the font's average character width, which is 5 here.
  EXPECT_NE(Font(L"MS Shell Dlg", -11).Metrics().tmAveCharWidth, units.cx);
}

// Measuring a character without rendering it gives the advance its glyph
// is drawn with: the dialog base units come from such measures.
TEST_F(Fonts, AMeasuredAdvanceIsTheAdvanceOfTheGlyphDrawn) {
  // No other test here asks for these combinations. The cache is shared, so a combination used
  // elsewhere might already have its glyphs drawn.
  struct Case {
    const wchar_t* face;
    int height;
    int weight;
  };
  for (const Case& c : {Case{L"MS Shell Dlg", -9, 0}, Case{L"MS Shell Dlg", -17, 0}, Case{L"Times New Roman", 23, 700},
                        Case{L"Bernard MT Condensed", 19, 700}}) {
    RealizedFont& font = Font(c.face, c.height, c.weight);
    for (const char32_t ch : std::u32string_view(U"AMWgijl0 \u00E4\uFFFF")) {
      // Measured before GlyphFor, so the advance cannot come from a finished glyph; the last check
      // measures again once the glyph exists.
      const int measured = font.AdvanceOf(ch);
      EXPECT_EQ(font.GlyphFor(ch).advance, measured) << c.height << " " << static_cast<int>(ch);
      EXPECT_EQ(font.AdvanceOf(ch), measured);
    }
  }
}

TEST_F(Fonts, OneRequestIsRealisedOnce) {
  RealizedFont& a = Font(L"Times New Roman", 30);
  RealizedFont& b = Font(L"Times New Roman", 30);
  EXPECT_EQ(&a, &b);
  EXPECT_NE(&a, &Font(L"Times New Roman", 31));
  const auto& glyph = a.GlyphFor(U'7');
  EXPECT_EQ(&glyph, &b.GlyphFor(U'7'));
}

TEST_F(Fonts, LabelMessagesFitTheLabelOnOneLine) {
  RealizedFont& font = Font(L"Bernard MT Condensed", 35, 700);
  for (const wchar_t* text : {L"Wählen Sie mindestens 4 Zahlen", L"Setze auf die Zahl 36"}) {
    for (const wchar_t* c = text; *c; ++c) EXPECT_TRUE(font.Maps(static_cast<char32_t>(*c))) << int(*c);
    EXPECT_LE(font.Width(text), 480) << "the label is 480 px wide";
  }
  // The umlaut is a glyph of its own, not the missing-glyph box.
  const auto& umlaut = font.GlyphFor(U'\u00E4');
  // No font maps the noncharacter U+FFFF, so this yields the missing-glyph box. The umlaut's
  // reference has to stay valid while this second glyph is added.
  const auto& missing = font.GlyphFor(U'\uFFFF');
  EXPECT_NE(umlaut.coverage, missing.coverage);
  EXPECT_FALSE(font.Maps(U'\uFFFF'));
}

}  // namespace
