// Sampling a surface of one scale from a surface of another: which source
// pixels (and, for the smooth filter, with what weights) lie under each
// destination pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "base/scale_factor.h"
#include "base/surface.h"

namespace plat::gdi {

// One axis of a mapping. Destination pixel d (of a surface of scale `to`) is
// logical position (d + 0.5) / to; adding `shift` logical pixels gives the
// position in the source (of scale `from`). Source pixels are kept within
// [lo, hi).
class SampleAxis {
 public:
  // Destination pixels [first, first + count).
  SampleAxis(std::int64_t first, std::int64_t count, ScaleFactor to, ScaleFactor from, std::int64_t shift,
             std::int64_t lo, std::int64_t hi, bool smooth);
  // An image of `length` pixels stretched over destination pixels
  // [start, start + span), sampled smoothly.
  static SampleAxis Stretch(std::int64_t start, std::int64_t span, std::int64_t length);

  // The source pixel nearest to destination pixel d (smooth: the first of
  // the two it lies between) and, when smooth, the weight of the second
  // out of 256.
  int Index(std::int64_t d) const { return index_[static_cast<std::size_t>(d - first_)]; }
  unsigned Weight(std::int64_t d) const { return weight_[static_cast<std::size_t>(d - first_)]; }
  int Next(std::int64_t d) const { return next_[static_cast<std::size_t>(d - first_)]; }

 private:
  SampleAxis() = default;
  void Set(std::size_t i, std::int64_t v, std::int64_t lo, std::int64_t hi);

  std::int64_t first_ = 0;
  std::vector<int> index_;
  std::vector<int> next_;
  std::vector<std::uint16_t> weight_;
};

// Moves each channel of `a` towards `b` by weight/256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, unsigned weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return rb | ag;
}

// Fills out[0 .. x1 - x0) with the source pixels for destination row y,
// columns [x0, x1): the nearest one, or the bilinear mix of four.
void SampleRow(const Surface& source, const SampleAxis& xs, const SampleAxis& ys, bool smooth, std::int64_t y,
               std::int64_t x0, std::int64_t x1, std::uint32_t* out);

}  // namespace plat::gdi
