/*
 * Keeps the area to repaint as a list of rectangles, cutting and clipping them piece by piece.
 * Past kMaxPieces the list collapses to its bounding box, which may cover more than was asked but
 * never less.
 */
#include "user/update_region.h"


#include "win/rect.h"

namespace plat::user {

namespace {

// Appends the parts of `from` outside `cut` (at most four bands).
void AppendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
  RECT overlap;
  if (!IntersectRect(&overlap, &from, &cut)) {
    out.push_back(from);
    return;
  }
  // Full-width bands above and below, then the sides between them, so none overlap. Cutting
  // 3,3,6,6 from 0,0,10,10 leaves 0,0,10,3; 0,6,10,10; 0,3,3,6 and 6,3,10,6.
  if (from.top < overlap.top) out.push_back({from.left, from.top, from.right, overlap.top});
  if (overlap.bottom < from.bottom) out.push_back({from.left, overlap.bottom, from.right, from.bottom});
  if (from.left < overlap.left) out.push_back({from.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < from.right) out.push_back({overlap.right, overlap.top, from.right, overlap.bottom});
}

}  // namespace

RECT UpdateRegion::Bounds() const {
  RECT bounds{};
  for (const RECT& r : rects_) UnionRect(&bounds, &bounds, &r);
  return bounds;
}

void UpdateRegion::Add(const RECT& rect) {
  if (IsRectEmpty(&rect)) return;
  // Cuts the area out first so the list does not gather duplicates.
  Subtract(rect);
  rects_.push_back(rect);
  if (rects_.size() > kMaxPieces) rects_ = {Bounds()};
}

void UpdateRegion::Subtract(const RECT& rect) {
  if (IsRectEmpty(&rect)) return;
  std::vector<RECT> rest;
  for (const RECT& r : rects_) AppendDifference(r, rect, rest);
  rects_ = std::move(rest);
  if (rects_.size() > kMaxPieces) rects_ = {Bounds()};
}

// An empty rectangle empties the region, whereas Add and Subtract ignore one.
void UpdateRegion::Intersect(const RECT& rect) {
  std::vector<RECT> kept;
  for (const RECT& r : rects_) {
    RECT overlap;
    if (IntersectRect(&overlap, &r, &rect)) kept.push_back(overlap);
  }
  rects_ = std::move(kept);
}

}  // namespace plat::user
