// Points, sizes and rectangles with the Windows structures as their bases,
// so that they pass wherever a POINT, SIZE or RECT is expected.
#pragma once

#include <utility>

#include "windows.h"

// These types add no fields to their bases, only constructors, operators and helpers, so a plain
// SIZE, POINT or RECT converts to its class implicitly and the class converts back as its base.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx, int cy) : SIZE{cx, cy} {}
  CSize(SIZE size) : SIZE(size) {}
  bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT pt) : POINT(pt) {}
  // A message's packed coordinates: x in the low word, y in the high word,
  // both signed.
  explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
  CPoint operator+(SIZE size) const { return {x + size.cx, y + size.cy}; }
  CPoint operator-(SIZE size) const { return {x - size.cx, y - size.cy}; }
  // The argument's type picks the overload: taking away a SIZE moves the point, while taking away
  // a POINT gives the distance between the two, so (7, 9) minus (2, 5) is the size 5 by 4.
  CSize operator-(POINT pt) const { return {x - pt.x, y - pt.y}; }
};

// Edges are stored as given and not put in order, so Width and Height are negative while right <
// left or bottom < top; NormalizeRect orders them.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  // Dereferences the pointer unchecked, so it must not be null; CopyRect has the same
  // precondition.
  CRect(LPCRECT rect) : RECT(*rect) {}
  // Right and bottom lie one past the last pixel: (10, 20) with size 30 by 40 gives edges 10, 20,
  // 40, 60.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division drops the half towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }

  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void CopyRect(LPCRECT rect) { *static_cast<RECT*>(this) = *rect; }
  BOOL EqualRect(LPCRECT rect) const { return ::EqualRect(this, rect); }

  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
  // Negating all four amounts moves each edge inwards: 1, 2, 3, 4 on {10, 10, 20, 20} gives {11,
  // 12, 17, 16}.
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  // Shifts by the distance from the current corner, so the size is kept: {10, 20, 30, 50} moved to
  // (0, 0) becomes {0, 0, 20, 30}.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // A rectangle mapped into a right-to-left window arrives with its edges
  // exchanged; this puts them back.
  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(LPRECT rect) { std::swap(rect->left, rect->right); }

  // Lets a CRect be passed without & to functions taking a rectangle pointer; a const one converts
  // only to the read-only form.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
};
