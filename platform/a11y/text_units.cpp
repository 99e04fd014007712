#include "a11y/text_units.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace plat::a11y {

namespace {

bool IsWordChar(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_' || c == L'\''; }

// Offsets where words or lines start, ending with the text's length.
std::vector<int> Starts(std::wstring_view text, TextUnit unit) {
  const int n = static_cast<int>(text.size());
  std::vector<int> starts{0};
  for (int i = 1; i < n; ++i) {
    const bool startsHere =
        unit == TextUnit::Line ? text[i - 1] == L'\n' : IsWordChar(text[i]) && !IsWordChar(text[i - 1]);
    if (startsHere) starts.push_back(i);
  }
  if (n > 0) starts.push_back(n);
  return starts;
}

}  // namespace

TextRange UnitAt(std::wstring_view text, int offset, TextUnit unit, int shift) {
  const int n = static_cast<int>(text.size());
  if (offset < 0 || offset > n) {
    const int at = std::clamp(offset, 0, n);
    return {at, at};
  }
  if (unit == TextUnit::Char) {
    const int k = offset + shift;
    return k >= 0 && k < n ? TextRange{k, k + 1} : TextRange{offset, offset};
  }
  const std::vector<int> starts = Starts(text, unit);
  // The unit holding the offset; the end of the text belongs to the last one.
  int k = 0;
  while (k + 2 < static_cast<int>(starts.size()) && starts[k + 1] <= offset) ++k;
  k += shift;
  if (k < 0 || k + 1 >= static_cast<int>(starts.size())) return {offset, offset};
  return {starts[k], starts[k + 1]};
}

}  // namespace plat::a11y
