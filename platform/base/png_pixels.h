// The one mapping between a PNG's bytes and pixel words 0xAARRGGBB in the
// machine's byte order, shared by the PNG file writer and the PNG decoder of
// icon images.
#pragma once

#include <png.h>

namespace plat::png_pixels {

// Call after png_read_info: every format (grey, palette, 16-bit, with or
// without transparency, interlaced) is read as whole rows of 0xAARRGGBB
// words; a stream without transparency gets `opaqueAlpha` as its alpha.
void SetReadTransforms(png_structp png, png_infop info, png_byte opaqueAlpha);

// Call after png_write_info: rows of 0xAARRGGBB words are written as 8-bit
// RGBA, or as RGB with the alpha byte dropped.
void SetWriteTransforms(png_structp png, bool keepAlpha);

}  // namespace plat::png_pixels
