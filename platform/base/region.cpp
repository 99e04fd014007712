/*
 * Builds and edits an area held as a list of rectangles in rects_. The span constructor slices
 * overlapping input into horizontal bands and joins what touches, while the editing methods work
 * piece by piece. Add cuts the new rectangle out of the list before appending it, and Subtract
 * rebuilds the list from what AppendDifference leaves of each piece. Both call Limit, which trades
 * the list for its bounding box once it grows past maxPieces_.
 */
#include "base/region.h"

#include <algorithm>

#include "win/rect.h"

namespace plat {

namespace {

// Appends the parts of `from` outside `cut` (at most four bands).
void AppendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
  RECT overlap;
  if (!IntersectRect(&overlap, &from, &cut)) {
    out.push_back(from);
    return;
  }
  // The bands above and below take the full width and the side pieces only the height of the
  // overlap, so no two share a pixel. Cutting {3,4,6,8} from {0,0,10,10} leaves {0,0,10,4},
  // {0,8,10,10}, {0,4,3,8} and {6,4,10,8}.
  if (from.top < overlap.top) out.push_back({from.left, from.top, from.right, overlap.top});
  if (overlap.bottom < from.bottom) out.push_back({from.left, overlap.bottom, from.right, from.bottom});
  if (from.left < overlap.left) out.push_back({from.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < from.right) out.push_back({overlap.right, overlap.top, from.right, overlap.bottom});
}

}  // namespace

Region::Region(std::span<const RECT> rects) {
  // One rectangle, as most clip regions are, is a band of its own.
  if (rects.size() == 1) {
    if (!IsRectEmpty(&rects[0])) rects_.push_back(rects[0]);
    return;
  }
  std::vector<RECT> pieces;
  std::vector<LONG> edges;
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    pieces.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<std::pair<LONG, LONG>> previous;
  std::size_t previousStart = 0;
  // No top or bottom lies between two neighbouring edges, so a rectangle either spans this whole
  // strip or misses it.
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i];
    const LONG bottom = edges[i + 1];
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECT& r : pieces) {
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (const auto& span : spans) {
      // Touching spans join too: 0..5 and 5..9 become 0..9.
      if (!merged.empty() && span.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    // A band that continues the one above with the same spans extends it.
    if (!merged.empty() && merged == previous && rects_.size() > previousStart && rects_.back().bottom == top) {
      for (std::size_t k = previousStart; k < rects_.size(); ++k) rects_[k].bottom = bottom;
      continue;
    }
    previousStart = rects_.size();
    for (const auto& [left, right] : merged) rects_.push_back(RECT{left, top, right, bottom});
    previous = std::move(merged);
  }
}

RECT Region::Bounds() const {
  RECT bounds{};
  for (const RECT& r : rects_) UnionRect(&bounds, &bounds, &r);
  return bounds;
}

void Region::Add(const RECT& rect) {
  if (IsRectEmpty(&rect)) return;
  Subtract(rect);
  rects_.push_back(rect);
  Limit();
}

void Region::Subtract(const RECT& rect) {
  if (IsRectEmpty(&rect)) return;
  std::vector<RECT> rest;
  for (const RECT& r : rects_) AppendDifference(r, rect, rest);
  rects_ = std::move(rest);
  Limit();
}

void Region::Intersect(const RECT& rect) {
  // Each piece yields at most one, so the count cannot grow and Limit is not needed. An empty
  // `rect` overlaps nothing and clears the region.
  std::vector<RECT> kept;
  for (const RECT& r : rects_) {
    RECT overlap;
    if (IntersectRect(&overlap, &r, &rect)) kept.push_back(overlap);
  }
  rects_ = std::move(kept);
}

void Region::Limit() {
  if (rects_.size() > maxPieces_) rects_ = {Bounds()};
}

}  // namespace plat
