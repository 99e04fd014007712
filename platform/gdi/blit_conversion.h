// How source pixels of a block transfer become the destination's kind.
#pragma once

#include <cstdint>

#include "raster.h"

namespace plat::gdi {

// Monochrome 1 bits become the destination's background colour and 0 bits
// its text colour; colour pixels equal to the source's background colour
// become 1 bits, all others 0 bits.
struct SourceConversion {
  enum { None, MonoToColor, ColorToMono } kind = None;
  std::uint32_t one = 0, zero = 0, key = 0;

  void Run(const std::uint32_t* in, std::uint32_t* out, int n) const {
    if (kind == MonoToColor) {
      for (int i = 0; i < n; ++i) out[i] = in[i] & kWhitePixel ? one : zero;
    } else {
      for (int i = 0; i < n; ++i) out[i] = (in[i] & kWhitePixel) == key ? kWhitePixel : 0;
    }
  }
};

}  // namespace plat::gdi
