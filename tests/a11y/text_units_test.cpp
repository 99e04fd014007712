/*
 * Checks, case by case from a table, which character, word or line UnitAt finds at or beside an
 * offset.
 */
#include "a11y/text_units.h"

#include <gtest/gtest.h>

namespace plat::a11y {
namespace {

struct Case {
  const wchar_t* text;
  int offset;
  TextUnit unit;
  // Units to step from the one at the offset: -1 for the one before, 1 for the one after.
  int shift;
  // The end is exclusive: {0, 1} is one character.
  TextRange expected;
};

// The words of the first text start at 0, 6, 10, 14 and 19 and it is 21 long, so offset 7 with a
// shift of 1 gives {10, 14}. Stepping past the last word gives an empty range at that word's
// start, {19, 19}.
TEST(TextUnits, CharactersWordsAndLinesAroundAnOffset) {
  const wchar_t* suggestion = L"Setze auf die Zahl 10";
  const Case cases[] = {
      {suggestion, 0, TextUnit::Char, 0, {0, 1}},
      {suggestion, 20, TextUnit::Char, 0, {20, 21}},
      {suggestion, 21, TextUnit::Char, 0, {21, 21}},  // the end holds no character
      {suggestion, 21, TextUnit::Char, -1, {20, 21}},
      {suggestion, 0, TextUnit::Char, -1, {0, 0}},
      {suggestion, 0, TextUnit::Word, 0, {0, 6}},  // a word takes the blank after it
      {suggestion, 7, TextUnit::Word, 0, {6, 10}},
      {suggestion, 7, TextUnit::Word, -1, {0, 6}},
      {suggestion, 7, TextUnit::Word, 1, {10, 14}},
      {suggestion, 21, TextUnit::Word, 0, {19, 21}},  // the end belongs to the last word
      {suggestion, 19, TextUnit::Word, 1, {19, 19}},
      {suggestion, 3, TextUnit::Line, 0, {0, 21}},
      {L"one\ntwo", 1, TextUnit::Line, 0, {0, 4}},
      {L"one\ntwo", 4, TextUnit::Line, 0, {4, 7}},
      {L"one\ntwo", 1, TextUnit::Line, 1, {4, 7}},
      {L"one\ntwo", 5, TextUnit::Line, -1, {0, 4}},
      {L"  two", 0, TextUnit::Word, 0, {0, 2}},
      {L"", 0, TextUnit::Word, 0, {0, 0}},
      {L"", 0, TextUnit::Char, 0, {0, 0}},
      {L"abc", -4, TextUnit::Char, 0, {0, 0}},  // offsets outside the text
      {L"abc", 9, TextUnit::Line, 0, {3, 3}},
  };
  for (const Case& c : cases) {
    const TextRange got = UnitAt(c.text, c.offset, c.unit, c.shift);
    EXPECT_EQ(got.start, c.expected.start) << "\"" << c.text << "\" at " << c.offset << " shift " << c.shift;
    EXPECT_EQ(got.end, c.expected.end) << "\"" << c.text << "\" at " << c.offset << " shift " << c.shift;
  }
}

}  // namespace
}  // namespace plat::a11y
