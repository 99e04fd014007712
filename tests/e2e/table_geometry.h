// Where the table window shows its message label and number buttons, in
// client pixels, for tests that work the program from outside.
#pragma once

namespace spinora::testing {

constexpr int kLabelX = 132, kLabelY = 114, kLabelW = 480, kLabelH = 39;

struct Point {
  int x, y;
};

// The centre of number n's button in the window's client area.
inline Point ButtonCentre(int n) {
  constexpr int kColumns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  if (n == 0) return {129 + 18, 54 + 12};
  const int y = n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28;
  return {kColumns[(n - 1) / 3] + 18, y + 12};
}

}  // namespace spinora::testing
