/*
 * Breaks text into lines and places them in a rectangle without drawing. LayoutText first has
 * Parse strip the prefix marks, then cuts the shown text into paragraphs at line breaks, and
 * Layouter measures each one and, with DT_WORDBREAK, wraps it. Each finished line passes through
 * addLine, which aligns it and turns its run positions from line-relative into absolute ones. The
 * runs are views, either into the caller's text or into the stripped copy, which is handed over to
 * the result at the end.
 */
#include "text_layout.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "win/text.h"

namespace plat::text {

namespace {

// The text as shown: prefix marks are gone, and `marked` lists (in order)
// the positions of the characters after one. Text without marks is shown as
// it is, without a copy.
struct Shown {
  std::wstring_view chars;
  // On the heap because a short string keeps its characters inside the object, and `chars` would
  // dangle once that object moved.
  std::unique_ptr<std::wstring> storage;
  std::vector<std::size_t> marked;
};

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// '&' marks the next character (underlined); "&&" shows one '&'; a '&' at the
// very end shows nothing.
Shown Parse(std::wstring_view text, bool prefixes) {
  Shown shown;
  if (!prefixes || text.find(L'&') == std::wstring_view::npos) {
    shown.chars = text;
    return shown;
  }
  std::wstring& storage = *(shown.storage = std::make_unique<std::wstring>());
  storage.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (++i == text.size()) break;
      // Positions count in the stripped text: "A&&B &C" is shown as "A&B C" with 4 marked. A line
      // break after '&' is kept but not marked.
      if (text[i] != L'&' && !IsBreak(text[i])) shown.marked.push_back(storage.size());
    }
    storage += text[i];
  }
  shown.chars = storage;
  return shown;
}

// Half open: `end` is one past the last character.
struct Span {
  std::size_t begin, end;
};

class Layouter {
 public:
  // Keeps references to `shown` and `measure`, which must outlive it. The tab width is at least 1
  // because Runs divides by it.
  Layouter(const Shown& shown, UINT format, const TextMeasure& measure)
      : shown_(shown),
        measure_(measure),
        expandTabs_((format & DT_EXPANDTABS) != 0),
        tabWidth_(std::max(1, 8 * measure.averageCharWidth)) {}

  // Runs of the characters in `span` from x = 0; returns the width.
  int Runs(Span span, std::vector<LayoutRun>* runs) const {
    int x = 0;
    std::size_t start = span.begin;
    const auto flush = [&](std::size_t end) {
      // Nothing between two tabs, or before a leading one, makes no run.
      if (end == start) return;
      const std::wstring_view piece = shown_.chars.substr(start, end - start);
      if (runs) {
        LayoutRun& run = runs->emplace_back();
        run.x = x;
        run.text = piece;
        // Parse adds the marks in ascending order, which the binary search needs.
        const auto first = std::lower_bound(shown_.marked.begin(), shown_.marked.end(), start);
        for (auto m = first; m != shown_.marked.end() && *m < end; ++m) run.underlined.push_back(*m - start);
      }
      x += measure_.width(piece);
    };
    for (std::size_t i = span.begin; i < span.end; ++i) {
      if (expandTabs_ && shown_.chars[i] == L'\t') {
        flush(i);
        // Goes to the next stop strictly to the right: with stops 48 apart, 50 goes to 96, and so
        // does 48.
        x = (x / tabWidth_ + 1) * tabWidth_;
        start = i + 1;
      }
    }
    flush(span.end);
    return x;
  }

  int Width(Span span) const { return Runs(span, nullptr); }

  // Fills lines from the left, breaking after the last word that fits; a word
  // that fits no line has a line of its own and overflows. Each line goes to
  // `line` as it is found.
  template <class Line>
  void Wrap(Span paragraph, int maxWidth, Line line) const {
    std::size_t pos = paragraph.begin;
    // The body runs at least once, so an empty paragraph still yields a line. At 10 pixels a
    // character and a width of 50, "aa bb cc" gives "aa bb" and then "cc".
    do {
      std::size_t lineEnd = pos;
      std::size_t i = pos;
      while (i < paragraph.end) {
        std::size_t wordBegin = i;
        while (wordBegin < paragraph.end && IsSpace(shown_.chars[wordBegin])) ++wordBegin;
        std::size_t wordEnd = wordBegin;
        while (wordEnd < paragraph.end && !IsSpace(shown_.chars[wordEnd])) ++wordEnd;
        if (wordEnd == wordBegin) {
          // Spaces that end the paragraph stay on its line when they fit.
          if (Width({pos, wordEnd}) <= maxWidth) lineEnd = wordEnd;
          break;
        }
        // While lineEnd is still pos the line has no word yet, so the first one is taken however
        // wide it is; without that the loop would not advance.
        if (lineEnd != pos && Width({pos, wordEnd}) > maxWidth) break;
        lineEnd = i = wordEnd;
      }
      line(Span{pos, lineEnd});
      // The spaces at the break belong to neither line. If they run to the end of the paragraph,
      // no further line follows.
      pos = lineEnd;
      while (pos < paragraph.end && IsSpace(shown_.chars[pos])) ++pos;
    } while (pos < paragraph.end);
  }

 private:
  const Shown& shown_;
  const TextMeasure& measure_;
  bool expandTabs_;
  int tabWidth_;
};

}  // namespace

TextLayout LayoutText(std::wstring_view text, const RECT& rect, UINT format, const TextMeasure& measure) {
  Shown shown = Parse(text, (format & DT_NOPREFIX) == 0);
  const std::wstring_view chars = shown.chars;
  const Layouter layouter(shown, format, measure);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  // In 64 bits, since the difference of two extreme coordinates does not fit an int.
  const long long rectWidth = static_cast<long long>(rect.right) - rect.left;

  const int wrapWidth = static_cast<int>(
      std::clamp<long long>(rectWidth, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  const int lineHeight = measure.lineHeight;
  long long top = rect.top;
  // Vertical placement applies to single lines only, and centring wins over DT_BOTTOM. A line of
  // 16 between 10 and 40 starts at 17; one taller than the rectangle starts above it.
  if (singleLine && (format & DT_VCENTER)) {
    top = rect.top + (static_cast<long long>(rect.bottom) - rect.top - lineHeight) / 2;
  } else if (singleLine && (format & DT_BOTTOM)) {
    top = static_cast<long long>(rect.bottom) - lineHeight;
  }

  TextLayout layout;
  int widest = 0;
  const auto addLine = [&](Span span) {
    LayoutLine& line = layout.lines.emplace_back();
    line.width = layouter.Runs(span, &line.runs);
    widest = std::max(widest, line.width);
    long long x = rect.left;
    if (format & DT_CENTER) {
      // Negative when the line is wider than the rectangle, so it then overhangs on both sides.
      x += (rectWidth - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x += rectWidth - line.width;
    }
    line.y = static_cast<int>(top + static_cast<long long>(layout.lines.size() - 1) * lineHeight);
    for (LayoutRun& run : line.runs) run.x = static_cast<int>(x + run.x);
  };
  if (singleLine) {
    addLine({0, chars.size()});
  } else {
    std::size_t begin = 0;
    // Runs one step past the end to close the last paragraph. Empty text therefore has one empty
    // line, and a final break is followed by one.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
      if (i < chars.size() && !IsBreak(chars[i])) continue;
      const Span paragraph{begin, i};
      if (format & DT_WORDBREAK) {
        layouter.Wrap(paragraph, wrapWidth, addLine);
      } else {
        addLine(paragraph);
      }
      // CR-LF is one break.
      if (i + 1 < chars.size() && chars[i] == L'\r' && chars[i + 1] == L'\n') ++i;
      begin = i + 1;
    }
  }

  const long long textHeight = static_cast<long long>(layout.lines.size()) * lineHeight;
  // Starts at the rectangle's left edge whatever the alignment; only the size comes from the text.
  layout.bounds = {rect.left, rect.top, static_cast<LONG>(rect.left + static_cast<long long>(widest)),
                   static_cast<LONG>(rect.top + textHeight)};
  // For the line of 16 centred between 10 and 40 this is 17 + 16 - 10 = 23.
  layout.height = static_cast<int>(singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? top + lineHeight - rect.top
                                                                                     : textHeight);
  // Moves only the pointer, so the runs' views into the string stay valid; null when nothing was
  // stripped.
  layout.shown = std::move(shown.storage);
  return layout;
}

}  // namespace plat::text
