// Line breaking and placement of formatted text (the DrawText rules), apart
// from any device: a measure callback gives the widths, the result says where
// each piece of each line goes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace plat::text {

struct TextMeasure {
  int lineHeight = 0;        // lines are this far apart (tmHeight)
  int averageCharWidth = 0;  // tab stops are 8 of these apart
  std::function<int(std::wstring_view)> width;  // advance width of a piece without tabs or breaks
};

// A piece of a line drawn at one position: a line is cut into runs at
// expanded tabs.
struct LayoutRun {
  int x = 0;
  // Into the text laid out, or into the layout's own copy where prefix marks
  // changed it.
  std::wstring_view text;
  std::vector<std::size_t> underlined;  // indices into `text` of prefixed characters
};

struct LayoutLine {
  int y = 0;      // top of the line's cell
  int width = 0;  // trailing spaces at a wrap are not counted
  std::vector<LayoutRun> runs;
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  // The rectangle that DT_CALCRECT gives: left and top kept, right at the
  // end of the widest line, bottom below the last line.
  RECT bounds{};
  // What DrawText returns: the height of the text, or with DT_SINGLELINE and
  // DT_VCENTER or DT_BOTTOM, the distance from the top of `rect` to the bottom
  // of the line.
  int height = 0;
  // The text as shown, where prefix marks made it differ from the text laid
  // out; on the heap, so that the runs' views survive a move of the layout.
  std::unique_ptr<const std::wstring> shown;
};

// `format` takes the DT_ alignment, DT_WORDBREAK, DT_SINGLELINE,
// DT_EXPANDTABS and DT_NOPREFIX flags; the others do not change the layout.
// The runs may point into `text`, which must outlive the layout.
TextLayout LayoutText(std::wstring_view text, const RECT& rect, UINT format, const TextMeasure& measure);

}  // namespace plat::text
