#include "artwork.h"

#include <cstdlib>

namespace artwork {

namespace {

// Dialog units to pixels as the dialog manager converts them: rounded to the
// nearest pixel, halves away from zero.
int Scale(int value, int baseUnit, int divisor) {
  const long long product = static_cast<long long>(value) * baseUnit;
  long long q = product / divisor;
  if (std::llabs(product % divisor) * 2 >= divisor) q += product < 0 ? -1 : 1;
  return static_cast<int>(q);
}

PixelRect ToPixels(int x, int y, int cx, int cy, int bx, int by) {
  const int left = Scale(x, bx, 4), top = Scale(y, by, 8);
  return {left, top, left + Scale(cx, bx, 4), top + Scale(cy, by, 8)};
}

}  // namespace

TableLayout ComputeTableLayout(int bx, int by) {
  TableLayout layout;
  layout.numbers.push_back(ToPixels(86, 33, 24, 15, bx, by));
  for (int n = 1; n <= 36; ++n) {
    const int column = (n - 1) / 3;
    const int y = n % 3 == 1 ? 49 : n % 3 == 2 ? 33 : 17;
    layout.numbers.push_back(ToPixels(111 + 25 * column, y, 24, 15, bx, by));
  }
  layout.label = ToPixels(88, 70, 320, 24, bx, by);
  return layout;
}

}  // namespace artwork
