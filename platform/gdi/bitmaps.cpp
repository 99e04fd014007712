// Device-dependent bitmaps: 1 bit per pixel (masks) and 32 bits per pixel.
#include "raster.h"
#include "state.h"

namespace plat::gdi {

// Rows are padded to a 16-bit boundary, as device-dependent bitmaps are laid
// out; 32 bpp pixels are bytes B, G, R, A.
void ReadDeviceBits(Surface& surface, int depth, const BYTE* bits) {
  const std::int64_t stride = (std::int64_t{surface.Width()} * depth + 15) / 16 * 2;
  for (int y = 0; y < surface.Height(); ++y) {
    const BYTE* src = bits + stride * y;
    std::uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      if (depth == 1) {
        row[x] = (src[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFu : 0u;
      } else {
        const BYTE* p = src + std::int64_t{x} * 4;
        row[x] = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
      }
    }
  }
}

}  // namespace plat::gdi

using namespace plat::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 32) return nullptr;
  if (width == 0 || height == 0) return Layer().defaultBitmap;
  std::optional<plat::Surface> surface = plat::Surface::Create(width, height);
  if (!surface) return nullptr;
  if (bits) ReadDeviceBits(*surface, static_cast<int>(bitsPerPixel), static_cast<const BYTE*>(bits));
  return NewBitmap(std::move(*surface), bitsPerPixel == 1);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  const Dc* dc = FindDc(hdc);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return Layer().defaultBitmap;
  std::optional<plat::Surface> surface = plat::Surface::Create(width, height);
  if (!surface) return nullptr;
  // A memory DC that still holds its monochrome default bitmap is a
  // monochrome device.
  return NewBitmap(std::move(*surface), dc->mono);
}
