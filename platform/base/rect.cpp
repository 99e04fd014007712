/*
 * Implements the Win32 rectangle helpers, MulDiv and the last-error value. Rectangles are
 * half-open, so right and bottom lie just outside, and one with no width or height, or with
 * swapped edges, is empty. The rectangle functions return FALSE for a null pointer, except
 * IsRectEmpty, which counts null as empty.
 */
#include "win/rect.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Each thread has its own value, so a call on one thread does not overwrite another's error.
thread_local DWORD g_lastError = ERROR_SUCCESS;

bool Empty(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

}  // namespace

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
  if (!rc) return FALSE;
  *rc = {left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rc) { return !rc || Empty(*rc); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  if (!a || !b) {
    *dst = {};
    return FALSE;
  }
  // Worked out in a local first, so dst may be a or b. Rectangles that only touch do not
  // intersect: 0..10 and 10..20 give left 10 and right 10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (Empty(r)) {
    *dst = {};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  if (!a || !b) {
    *dst = {};
    return FALSE;
  }
  if (Empty(*a) && Empty(*b)) {
    *dst = {};
    return FALSE;
  }
  // An empty rectangle adds nothing, wherever it lies; without this case its coordinates would
  // stretch the result.
  if (Empty(*a)) {
    *dst = *b;
  } else if (Empty(*b)) {
    *dst = *a;
  } else {
    *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL PtInRect(const RECT* rc, POINT pt) {
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  // The division truncates towards zero and the remainder decides the rest: -7 * 1 / 2 gives -3
  // remainder -1, and as 2 >= 2 the result moves to -4.
  long long quotient = product / denominator;
  const long long remainder = product % denominator;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(denominator))) {
    quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  }
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(quotient);
}

DWORD GetLastError() { return g_lastError; }

void SetLastError(DWORD error) { g_lastError = error; }
