// Splitting a control's text into the units a screen reader walks by:
// characters, words and lines, as half-open offset ranges in characters.
#pragma once

#include <string_view>

namespace plat::a11y {

enum class TextUnit { Char, Word, Line };

struct TextRange {
  int start = 0;
  int end = 0;
};

// The unit holding `offset`, or the one `shift` units before or after it
// (-1, 0, 1); an empty range at `offset` when there is none. A word runs
// from its first letter to the next word's, taking the blanks between.
TextRange UnitAt(std::wstring_view text, int offset, TextUnit unit, int shift);

}  // namespace plat::a11y
