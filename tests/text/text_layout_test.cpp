/*
 * Runs LayoutText on short texts and checks the lines, runs, bounds and height that come back. The
 * table tests use a made-up measure with round widths, so each expected coordinate can be worked
 * out by hand, and Pieces flattens a layout into a list that a table row can state. The last test
 * measures with realised fonts instead and lays each caption out twice, the second time in a
 * rectangle derived from the first result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/text/font_cache.h"
#include "gdi/text/text_layout.h"
#include "win/text.h"

namespace {

using plat::text::LayoutText;
using plat::text::TextLayout;
using plat::text::TextMeasure;

// Every character 10 px wide, lines 20 px apart, tab stops every 8 x 5 px.
TextMeasure Fixed() {
  // The average width is deliberately unlike the measured 10 px: tab stops taken from the wrong
  // one would be 80 px apart and not 40.
  return {20, 5, [](std::wstring_view s) { return static_cast<int>(s.size()) * 10; }};
}

struct Piece {
  int x, y;
  std::wstring text;
  bool operator==(const Piece&) const = default;
};

// gtest prints a mismatch through this. Characters are narrowed one by one, which is enough for
// the plain ASCII in these tables.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{" << p.x << "," << p.y << ",\"" << std::string(p.text.begin(), p.text.end()) << "\"}";
}

std::vector<Piece> Pieces(const TextLayout& layout) {
  std::vector<Piece> pieces;
  for (const auto& line : layout.lines) {
    // A line without runs would leave no trace in the list, so a marker stands for it and its y is
    // still compared.
    if (line.runs.empty()) pieces.push_back({-1, line.y, L""});
    for (const auto& run : line.runs) pieces.push_back({run.x, line.y, std::wstring(run.text)});
  }
  return pieces;
}

// Centring halves the space left over and truncates: 80 px of text in the 31 px from 100 to 131
// give (31 - 80) / 2 = -24, so x is 76. With tabs, 'a' ends at 10 and the next stop is 40; 'bc'
// ends at 60 and the next is 80.
TEST(TextLayout, BreaksAlignsAndMeasures) {
  struct Case {
    const char* what;
    const wchar_t* text;
    RECT rect;
    UINT format;
    std::vector<Piece> pieces;  // x -1: an empty line
    // Starts at the rectangle's top left corner and is as wide as the widest line. Alignment moves
    // the runs but not these bounds.
    RECT bounds;
    // Reaches from the rectangle's top to the bottom of the last line, vertical alignment
    // included. A line centred in 101 px starts (101 - 20) / 2 = 40 down, so the height is 60
    // while the bounds stay 20 tall.
    int height;
  } cases[] = {
      {"fits on one line", L"ab cd", {0, 0, 100, 50}, DT_WORDBREAK, {{0, 0, L"ab cd"}}, {0, 0, 50, 20}, 20},
      {"breaks after the last word that fits", L"ab cd ef", {0, 0, 55, 50}, DT_WORDBREAK,
       {{0, 0, L"ab cd"}, {0, 20, L"ef"}}, {0, 0, 50, 40}, 40},
      {"spaces at a break are dropped and not counted", L"ab   cd", {10, 5, 50, 50}, DT_WORDBREAK | DT_CENTER,
       {{20, 5, L"ab"}, {20, 25, L"cd"}}, {10, 5, 30, 45}, 40},
      {"an over-wide word keeps a line of its own", L"a abcdefgh b", {0, 0, 30, 50}, DT_WORDBREAK,
       {{0, 0, L"a"}, {0, 20, L"abcdefgh"}, {0, 40, L"b"}}, {0, 0, 80, 60}, 60},
      {"an over-wide word centred overflows both sides, halves truncated", L"abcdefgh", {100, 0, 131, 24},
       DT_WORDBREAK | DT_CENTER, {{76, 0, L"abcdefgh"}}, {100, 0, 180, 20}, 20},
      {"CR, LF and CR-LF break lines without word breaking", L"a\r\nb\nc\rd", {0, 0, 100, 100}, DT_LEFT,
       {{0, 0, L"a"}, {0, 20, L"b"}, {0, 40, L"c"}, {0, 60, L"d"}}, {0, 0, 10, 80}, 80},
      {"an empty paragraph is an empty line", L"a\n\nb", {0, 0, 100, 100}, DT_WORDBREAK,
       {{0, 0, L"a"}, {-1, 20, L""}, {0, 40, L"b"}}, {0, 0, 10, 60}, 60},
      {"no break without word breaking", L"ab cd ef", {0, 0, 30, 50}, DT_LEFT, {{0, 0, L"ab cd ef"}}, {0, 0, 80, 20},
       20},
      {"a single line keeps its line breaks as characters", L"a\nb", {0, 0, 100, 100}, DT_SINGLELINE,
       {{0, 0, L"a\nb"}}, {0, 0, 30, 20}, 20},
      {"single line centred vertically", L"ab", {0, 10, 100, 111}, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
       {{40, 50, L"ab"}}, {0, 10, 20, 30}, 60},
      {"single line at the bottom, right-aligned", L"ab", {0, 10, 100, 110}, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
       {{80, 90, L"ab"}}, {0, 10, 20, 30}, 100},
      {"vertical alignment needs a single line", L"ab", {0, 10, 100, 110}, DT_VCENTER | DT_BOTTOM,
       {{0, 10, L"ab"}}, {0, 10, 20, 30}, 20},
      {"each line centred on its own", L"abcd ef", {0, 0, 45, 50}, DT_WORDBREAK | DT_CENTER,
       {{2, 0, L"abcd"}, {12, 20, L"ef"}}, {0, 0, 40, 40}, 40},
      {"tabs expand to stops of 8 average widths", L"a\tbc\td", {0, 0, 200, 20}, DT_EXPANDTABS,
       {{0, 0, L"a"}, {40, 0, L"bc"}, {80, 0, L"d"}}, {0, 0, 90, 20}, 20},
      {"a tab is a character without expansion", L"a\tb", {0, 0, 200, 20}, DT_LEFT, {{0, 0, L"a\tb"}},
       {0, 0, 30, 20}, 20},
      {"prefix marks are removed, && is one &", L"&Save && go", {0, 0, 200, 20}, DT_LEFT, {{0, 0, L"Save & go"}},
       {0, 0, 90, 20}, 20},
      {"no prefixes with DT_NOPREFIX", L"&Save", {0, 0, 200, 20}, DT_NOPREFIX, {{0, 0, L"&Save"}}, {0, 0, 50, 20},
       20},
      {"a trailing & shows nothing", L"ab&", {0, 0, 200, 20}, DT_LEFT, {{0, 0, L"ab"}}, {0, 0, 20, 20}, 20},
      {"empty text is one empty line", L"", {5, 6, 200, 20}, DT_WORDBREAK | DT_CENTER, {{-1, 6, L""}},
       {5, 6, 5, 26}, 20},
      {"a zero-width rectangle puts each word on a line", L"ab cd", {0, 0, 0, 0}, DT_WORDBREAK,
       {{0, 0, L"ab"}, {0, 20, L"cd"}}, {0, 0, 20, 40}, 40},
  };
  for (const Case& c : cases) {
    const TextLayout layout = LayoutText(c.text, c.rect, c.format, Fixed());
    // The checks do not stop the loop, so each carries the case's name to tell which row failed.
    EXPECT_EQ(Pieces(layout), c.pieces) << c.what;
    EXPECT_EQ(layout.bounds.left, c.bounds.left) << c.what;
    EXPECT_EQ(layout.bounds.top, c.bounds.top) << c.what;
    EXPECT_EQ(layout.bounds.right, c.bounds.right) << c.what;
    EXPECT_EQ(layout.bounds.bottom, c.bounds.bottom) << c.what;
    EXPECT_EQ(layout.height, c.height) << c.what;
  }
}

TEST(TextLayout, PrefixedCharactersAreFlaggedInTheirRun) {
  // The tab ends the first run. After it, && yields one '&' and the third & marks the 'x'.
  // Positions count within a run after the marks are gone, hence 1 for that 'x' and not its place
  // in the whole text.
  const TextLayout layout = LayoutText(L"&Open\t&&&x", {0, 0, 200, 20}, DT_EXPANDTABS, Fixed());
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].runs.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs[0].text, L"Open");
  EXPECT_EQ(layout.lines[0].runs[0].underlined, std::vector<std::size_t>{0});
  EXPECT_EQ(layout.lines[0].runs[1].text, L"&x");
  EXPECT_EQ(layout.lines[0].runs[1].underlined, std::vector<std::size_t>{1});
  // A prefixed space is still a place to break.
  const TextLayout wrapped = LayoutText(L"ab& cd", {0, 0, 30, 50}, DT_WORDBREAK, Fixed());
  // Without its mark the text is "ab cd", 50 px wide in a 30 px rectangle.
  EXPECT_EQ(wrapped.lines.size(), 2u);
  // The runs show the layout's own copy of the text, short enough to sit
  // inside a string object; they keep it when the layout is moved.
  TextLayout first = LayoutText(L"&a", {0, 0, 200, 20}, 0, Fixed());
  // Text stored on the heap would keep its address through a move, so a longer string could not
  // show runs left pointing into the old object.
  const TextLayout moved = std::move(first);
  ASSERT_EQ(moved.lines.size(), 1u);
  ASSERT_EQ(moved.lines[0].runs.size(), 1u);
  EXPECT_EQ(moved.lines[0].runs[0].text, L"a");
}

// The caption sequence of the number buttons: measure with DT_CALCRECT in the
// face, centre the measured block with truncating division, then draw.
TEST(TextLayout, CaptionIsCentredInTheFaceWithTheFontsOwnMetrics) {
  auto cache = plat::text::FontCache::Create();
  ASSERT_NE(cache, nullptr);
  plat::text::FontRequest request;
  request.face = L"Times New Roman";
  request.height = 30;
  plat::text::RealizedFont& font = *cache->Get(request);
  // The measure holds a reference to the font, so it can only be used while that font lives.
  const TextMeasure measure{font.Metrics().tmHeight, font.Metrics().tmAveCharWidth,
                            [&font](std::wstring_view s) { return font.Width(s); }};

  const RECT face{0, 0, 36, 24};
  for (const wchar_t* caption : {L"0", L"17", L"36"}) {
    const TextLayout measured = LayoutText(caption, face, DT_CALCRECT | DT_WORDBREAK | DT_CENTER, measure);
    EXPECT_EQ(measured.bounds.left, 0);
    EXPECT_EQ(measured.bounds.top, 0);
    // The width is the caption's own, though centring in the 36 px face was asked for.
    EXPECT_EQ(measured.bounds.right, font.Width(caption));
    EXPECT_EQ(measured.bounds.bottom, 30);
    RECT r = measured.bounds;
    const int dx = ((face.right - face.left) - (r.right - r.left)) / 2;
    const int dy = ((face.bottom - face.top) - (r.bottom - r.top)) / 2;
    // The 30 px line is taller than the 24 px face: (24 - 30) / 2 = -3, so the text starts above
    // the face.
    EXPECT_EQ(dy, -3);
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // The rectangle is now exactly as wide as the caption, so centring adds nothing and the line
    // must still fit without wrapping. Its x is therefore dx itself.
    const TextLayout drawn = LayoutText(caption, r, DT_WORDBREAK | DT_CENTER, measure);
    ASSERT_EQ(drawn.lines.size(), 1u);
    EXPECT_EQ(drawn.lines[0].runs[0].x, dx);
    EXPECT_EQ(drawn.lines[0].y, -3);
  }

  // The label messages stay on one line of the 480 x 39 label.
  request.face = L"Bernard MT Condensed";
  // The same request is reused, so members not set again here keep their earlier values.
  request.height = 35;
  request.weight = 700;
  plat::text::RealizedFont& label = *cache->Get(request);
  const TextMeasure labelMeasure{label.Metrics().tmHeight, label.Metrics().tmAveCharWidth,
                                 [&label](std::wstring_view s) { return label.Width(s); }};
  for (const wchar_t* text : {L"Wählen Sie mindestens 4 Zahlen", L"Setze auf die Zahl 36"}) {
    // 612 - 132 = 480 and 153 - 114 = 39. Word breaking is on, so a text wider than 480 px would
    // show up as a second line.
    const TextLayout layout = LayoutText(text, {132, 114, 612, 153}, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK,
                                         labelMeasure);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_LE(layout.height, 39);
  }
}

}  // namespace
