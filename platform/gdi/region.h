// Clip regions as lists of disjoint rectangles.
#pragma once

#include <span>
#include <vector>

#include "win/types.h"

namespace plat::gdi {

// The same area as the union of `rects`, as disjoint rectangles in bands from
// top to bottom (and left to right within a band). Empty and inverted
// rectangles add nothing. Disjoint pieces keep XOR drawing from inverting a
// pixel twice where the given rectangles overlap.
std::vector<RECT> NormalizeRegion(std::span<const RECT> rects);

}  // namespace plat::gdi
