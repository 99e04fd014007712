/*
 * Turns destination pixels into source pixels one axis at a time, then builds a row from two such
 * tables. Both ways of making an axis compute a source position in 1/256 of a pixel and hand it to
 * Set, which splits it into two neighbours and a weight and clamps them. SampleRow only looks
 * positions up, so its row and columns must lie within the ranges the axes were built for.
 */
#include "resample.h"

#include <algorithm>

namespace plat::gdi {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: FloorDiv(-64, 256) is
// -1, not 0. Positions before the centre of pixel 0 are negative and depend on this.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

SampleAxis::SampleAxis(std::int64_t first, std::int64_t count, ScaleFactor to, ScaleFactor from, std::int64_t shift,
                       std::int64_t lo, std::int64_t hi, bool smooth)
    : first_(first) {
  const std::int64_t qt = to.Quarters(), qf = from.Quarters();
  index_.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  next_.resize(index_.size());
  weight_.resize(index_.size());
  for (std::size_t i = 0; i < index_.size(); ++i) {
    const std::int64_t d = first + static_cast<std::int64_t>(i);
    // Source position of the pixel's centre, times 4 * qt: ((4d + 2) / qt + shift) * qf / 4.
    const std::int64_t centre = ((4 * d + 2) + shift * qt) * qf;
    // Smooth: in 1/256 of a source pixel, from the centre of source pixel 0.
    // Nearest: the pixel under the centre, taken whole.
    const std::int64_t v = smooth ? FloorDiv(centre * 64, qt) - 128 : FloorDiv(centre, 4 * qt) * 256;
    // From scale 1 to scale 2 (qf 4, qt 8) without shift, smooth d = 1 has centre 24 and v = 24 *
    // 64 / 8 - 128 = 64: pixel 0 plus a quarter of pixel 1.
    Set(i, v, lo, hi);
  }
}

SampleAxis SampleAxis::Stretch(std::int64_t start, std::int64_t span, std::int64_t length) {
  SampleAxis axis;
  axis.first_ = start;
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(span, 0));
  axis.index_.resize(n);
  axis.next_.resize(n);
  axis.weight_.resize(n);
  // A span of zero or less gives n = 0, so the division by span is not reached.
  for (std::size_t i = 0; i < n; ++i) {
    const auto d = static_cast<std::int64_t>(i);
    axis.Set(i, FloorDiv((2 * d + 1) * length * 128, span) - 128, 0, length);
  }
  return axis;
}

// `v` is the source position in 1/256 of a pixel from the centre of pixel 0.
void SampleAxis::Set(std::size_t i, std::int64_t v, std::int64_t lo, std::int64_t hi) {
  std::int64_t at = FloorDiv(v, 256);
  std::int64_t fraction = v - at * 256;
  std::int64_t next = at + 1;
  if (at < lo) {
    at = next = lo;
    fraction = 0;
  } else if (next >= hi) {
    // With no second neighbour inside the range, both indices become the last pixel, so the
    // bilinear read does not run past the edge.
    at = next = std::max(lo, std::min(at, hi - 1));
    fraction = 0;
  }
  index_[i] = static_cast<int>(at);
  next_[i] = static_cast<int>(next);
  weight_[i] = static_cast<std::uint16_t>(fraction);
}

void SampleRow(const Surface& source, const SampleAxis& xs, const SampleAxis& ys, bool smooth, std::int64_t y,
               std::int64_t x0, std::int64_t x1, std::uint32_t* out) {
  const std::uint32_t* top = source.Row(ys.Index(y));
  if (!smooth) {
    for (std::int64_t x = x0; x < x1; ++x) *out++ = top[xs.Index(x)];
    return;
  }
  const std::uint32_t* bottom = source.Row(ys.Next(y));
  const unsigned wy = ys.Weight(y);
  for (std::int64_t x = x0; x < x1; ++x) {
    const int a = xs.Index(x), b = xs.Next(x);
    const unsigned wx = xs.Weight(x);
    *out++ = Lerp(Lerp(top[a], top[b], wx), Lerp(bottom[a], bottom[b], wx), wy);
  }
}

}  // namespace plat::gdi
