// Decoding of device-independent bitmaps, shared by plain bitmaps and the DIB
// form of icon images.
#pragma once

#include <optional>

#include "res/resource_module.h"

namespace plat::res {

// Sides and areas above these are refused before anything is allocated.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

// A plain bitmap may be bottom-up or top-down; an icon image is bottom-up and
// its header gives twice the image's height (colour image and AND mask).
enum class DibKind { kBitmap, kIcon };

struct DibDecoded {
  Image image;
  // Offset of the first byte after the colour image: where an icon's AND
  // mask starts.
  std::size_t endOfColour = 0;
};

// Decodes the header, colour table and colour image of a packed DIB.
std::optional<DibDecoded> DecodeDibColour(Bytes packedDib, DibKind kind);

}  // namespace plat::res
