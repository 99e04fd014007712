#include "base/png_pixels.h"

#include <bit>

namespace plat::png_pixels {

namespace {

// A pixel word is laid out B, G, R, A in memory on a little-endian machine
// and A, R, G, B on a big-endian one; libpng converts whole rows.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
static_assert(kLittleEndian || std::endian::native == std::endian::big);

// The same calls serve both directions: set on a writer, they describe the
// rows handed in rather than the rows handed out.
void Arrange(png_structp png, bool hasAlpha, png_byte filler) {
  if (kLittleEndian) {
    png_set_bgr(png);
    if (!hasAlpha) png_set_filler(png, filler, PNG_FILLER_AFTER);
  } else if (hasAlpha) {
    png_set_swap_alpha(png);
  } else {
    png_set_filler(png, filler, PNG_FILLER_BEFORE);
  }
}

}  // namespace

void SetReadTransforms(png_structp png, png_infop info, png_byte opaqueAlpha) {
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  const bool hasAlpha =
      (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  Arrange(png, hasAlpha, opaqueAlpha);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

void SetWriteTransforms(png_structp png, bool keepAlpha) { Arrange(png, keepAlpha, 0); }

}  // namespace plat::png_pixels
