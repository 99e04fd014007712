// Block transfers where either side is a scaled surface.
#pragma once

#include "gdi/blit_conversion.h"

namespace plat::gdi {

// Transfers `box` (destination surface coordinates, within the source once
// shifted by `shift` logical pixels) with raster operation `rop`. Colour
// copies into a larger scale are resampled with a bilinear filter; all else
// (masks, combining operations, copies back to a smaller scale) takes the
// source pixel under each destination pixel's centre, so that a window's
// pixels read back into a bitmap come back at logical size.
void BlitAcrossScales(const Target& t, const Target& from, const Box& box, std::int64_t shiftX, std::int64_t shiftY,
                      std::uint8_t rop, std::uint32_t pattern, const SourceConversion& conversion);

}  // namespace plat::gdi
