// PNG streams in memory, as icon images may hold them.
#pragma once

#include <optional>

#include "res/resource_module.h"

namespace plat::res {

// Larger PNG images are refused before their pixels are allocated: a short
// compressed stream can claim a huge image.
constexpr int kMaxPngSide = 1024;

bool IsPng(Bytes data);

// Decodes to 0xAARRGGBB with straight alpha (opaque where the stream has no
// transparency); bitsPerPixel is 32 and hasAlpha is set.
std::optional<Image> DecodePng(Bytes data);

}  // namespace plat::res
