// Blending runs of 32-bit pixels, one byte per channel, two pixels at a time
// in the compiler's vector types. Every channel goes through the same integer
// arithmetic as one pixel alone would, so results are exact and the same on
// every machine.
#pragma once

#include <cstdint>
#include <cstring>

namespace plat {

namespace blend_detail {

// The four channels of two pixels, one 16-bit lane each: no intermediate
// value below reaches 65536, so no lane carries into the next.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

inline Lanes Load(const std::uint32_t* pixels) {
  Bytes bytes;
  std::memcpy(&bytes, pixels, sizeof bytes);
  return __builtin_convertvector(bytes, Lanes);
}

inline void Store(std::uint32_t* pixels, Lanes lanes) {
  const Bytes bytes = __builtin_convertvector(lanes, Bytes);
  std::memcpy(pixels, &bytes, sizeof bytes);
}

inline Lanes Weights(std::uint8_t first, std::uint8_t second) {
  return Lanes{first, first, first, first, second, second, second, second};
}

// Moves each lane of `dst` towards `src` by weight/255, rounded to nearest
// with halves away from zero: (dst * (255 - weight) + src * weight + 127) / 255
// rounded down, where x / 255 for x below 65536 is (x + 1 + x / 256) / 256.
inline Lanes Mix(Lanes dst, Lanes src, Lanes weight) {
  const Lanes x = dst * (255 - weight) + src * weight + 127;
  return (x + 1 + (x >> 8)) >> 8;
}

// Mixes the pixels of dst two at a time; pair(i) gives the source and weight
// lanes of pixels i and i + 1. An odd last pixel goes through a copy with a
// second pixel that is dropped.
template <class Pair>
void ForPairs(std::uint32_t* dst, int n, Pair pair) {
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const auto [src, weight] = pair(i);
    Store(dst + i, Mix(Load(dst + i), src, weight));
  }
  if (i < n) {
    std::uint32_t last[2] = {dst[i], 0};
    const auto [src, weight] = pair(i);
    Store(last, Mix(Load(last), src, weight));
    dst[i] = last[0];
  }
}

struct LanePair {
  Lanes src, weight;
};

}  // namespace blend_detail

// Moves every channel of dst[i] towards `ink` by coverage[i]/255, rounded to
// nearest: text drawn with anti-aliased coverage.
inline void BlendInk(std::uint32_t* dst, int n, std::uint32_t ink, const std::uint8_t* coverage) {
  using namespace blend_detail;
  const std::uint32_t twice[2] = {ink, ink};
  const Lanes inkLanes = Load(twice);
  ForPairs(dst, n, [&](int i) {
    // Past the end of a run the coverage is never read: the odd last pixel's
    // partner takes a weight of 0.
    return LanePair{inkLanes, Weights(coverage[i], i + 1 < n ? coverage[i + 1] : 0)};
  });
}

// Lays src[i] over dst[i] by the alpha in src[i]'s top byte: each colour
// channel moves towards src's by alpha/255, rounded to nearest, and the alpha
// becomes alpha + dst's alpha * (255 - alpha) / 255, rounded to nearest.
inline void BlendOver(std::uint32_t* dst, int n, const std::uint32_t* src) {
  using namespace blend_detail;
  ForPairs(dst, n, [&](int i) {
    const std::uint32_t second = i + 1 < n ? src[i + 1] : 0;
    // An alpha channel of 255 in the source moves dst's alpha towards 255 by
    // alpha/255, which is the sum above.
    const std::uint32_t pair[2] = {src[i] | 0xFF000000u, second | 0xFF000000u};
    const auto alpha = [](std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 24); };
    return LanePair{Load(pair), Weights(alpha(src[i]), alpha(second))};
  });
}

}  // namespace plat
