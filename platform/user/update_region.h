// The part of a window that must be repainted.
#pragma once

#include <vector>

#include "win/types.h"

namespace plat::user {

// A set of pixels kept as non-overlapping rectangles. When it fragments into
// many pieces it widens to their bounding box: repainting a little more than
// needed is always correct, and the paint code stays cheap.
class UpdateRegion {
 public:
  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;

  void Add(const RECT& rect);
  void Subtract(const RECT& rect);
  void Intersect(const RECT& rect);
  void Clear() { rects_.clear(); }

 private:
  static constexpr std::size_t kMaxPieces = 32;
  std::vector<RECT> rects_;
};

}  // namespace plat::user
