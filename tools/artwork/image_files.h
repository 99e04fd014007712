// Writers for the artwork's file formats.
#pragma once

#include <string>

#include "canvas.h"

namespace artwork {

// Uncompressed 24 bpp BMP, bottom-up, with its file header. Alpha is
// dropped.
bool WriteBmp24(const Canvas& canvas, const std::string& path);
// An icon file with one 32 bpp image: the DIB of double height with straight
// alpha, followed by the AND mask (set where the pixel is fully transparent).
bool WriteIco32(const Canvas& canvas, const std::string& path);
// 8-bit RGBA PNG, for looking at the artwork.
bool WritePng(const Canvas& canvas, const std::string& path);

}  // namespace artwork
