// The colour pixel store shared by the drawing layer and the hosts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win/types.h"

namespace plat {

// A 32-bit colour image, top-down, one std::uint32_t per pixel laid out as
// 0xAARRGGBB (bytes B, G, R, A in memory, as in a 32 bpp DIB).
class Surface {
 public:
  // Largest surface accepted, so byte counts never overflow and an absurd
  // request fails instead of exhausting memory.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

  // Zero-filled; nullopt when a side is negative, the area is too large or
  // the memory cannot be had.
  static std::optional<Surface> Create(int width, int height);
  // Takes `pixels`, rows of `width` from the top; nullopt where their count
  // is not width x height or the size is not one Create accepts.
  static std::optional<Surface> Adopt(int width, int height, std::vector<std::uint32_t>&& pixels);

  Surface() = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  Surface Clone() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::span<std::uint32_t> Pixels() { return pixels_; }
  std::span<const std::uint32_t> Pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// COLORREF is 0x00BBGGRR; a pixel is 0xAARRGGBB. The alpha of a converted
// colour is 0, as a pixel written by SetPixel.
constexpr std::uint32_t PixelFromColor(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

constexpr COLORREF ColorFromPixel(std::uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

}  // namespace plat
