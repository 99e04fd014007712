// The colour pixel store shared by the drawing layer and the hosts.
#pragma once

#include <cstdint>
#include <memory>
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

  // Memory that holds a surface's pixels in place of its own: memory shared
  // with a display server, say. It lives as long as the surface.
  class Storage {
   public:
    virtual ~Storage() = default;
    // Room for the surface's pixels, the same address for the storage's life.
    virtual std::uint32_t* Pixels() = 0;
  };

  // Zero-filled; nullopt when a side is negative, the area is too large or
  // the memory cannot be had.
  static std::optional<Surface> Create(int width, int height);
  // Takes `pixels`, rows of `width` from the top; nullopt where their count
  // is not width x height or the size is not one Create accepts.
  static std::optional<Surface> Adopt(int width, int height, std::vector<std::uint32_t>&& pixels);
  // Zero-filled, in `storage`, which holds width x height pixels at least;
  // nullopt for a size Create refuses.
  static std::optional<Surface> OnStorage(int width, int height, std::unique_ptr<Storage> storage);

  Surface() = default;
  // A surface moved from is empty.
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  Surface Clone() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::uint32_t* Row(int y) { return data_ + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return data_ + static_cast<std::size_t>(y) * width_; }
  std::span<std::uint32_t> Pixels() { return {data_, Count()}; }
  std::span<const std::uint32_t> Pixels() const { return {data_, Count()}; }

 private:
  std::size_t Count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // the pixels, unless storage_ holds them
  std::unique_ptr<Storage> storage_;
  std::uint32_t* data_ = nullptr;  // into pixels_ or storage_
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
