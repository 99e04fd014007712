// Regions of pixels as lists of non-overlapping rectangles: the clip region
// of a DC and the part of a window that waits for a repaint.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "win/types.h"

namespace plat {

class Region {
 public:
  // Exact, whatever the number of pieces.
  Region() = default;
  // Once Add or Subtract leaves more than `maxPieces` rectangles, the region
  // widens to their bounding box: for an area to repaint, a little more
  // than needed is always correct, and the paint code stays cheap.
  explicit Region(std::size_t maxPieces) : maxPieces_(maxPieces) {}
  // The union of `rects` as disjoint rectangles in bands from top to bottom
  // (left to right within a band); empty and inverted rectangles add
  // nothing. Disjoint pieces keep XOR drawing from inverting a pixel twice
  // where the given rectangles overlap.
  explicit Region(std::span<const RECT> rects);

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const& { return rects_; }
  // A region made to be handed on gives up its rectangles without a copy.
  std::vector<RECT> Rects() && { return std::move(rects_); }
  RECT Bounds() const;

  void Add(const RECT& rect);
  void Subtract(const RECT& rect);
  void Intersect(const RECT& rect);
  void Clear() { rects_.clear(); }

 private:
  void Limit();

  std::size_t maxPieces_ = std::numeric_limits<std::size_t>::max();
  std::vector<RECT> rects_;
};

}  // namespace plat
