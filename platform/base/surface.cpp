#include "surface.h"

#include <new>
#include <utility>

namespace plat {

std::optional<Surface> Surface::Create(int width, int height) {
  if (width < 0 || height < 0) return std::nullopt;
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;
  Surface surface;
  try {
    surface.pixels_.assign(static_cast<std::size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  surface.width_ = width;
  surface.height_ = height;
  return surface;
}

std::optional<Surface> Surface::Adopt(int width, int height, std::vector<std::uint32_t>&& pixels) {
  if (width < 0 || height < 0) return std::nullopt;
  const std::int64_t count = static_cast<std::int64_t>(width) * height;
  if (count > kMaxPixels || pixels.size() != static_cast<std::size_t>(count)) return std::nullopt;
  Surface surface;
  surface.pixels_ = std::move(pixels);
  surface.width_ = width;
  surface.height_ = height;
  return surface;
}

Surface Surface::Clone() const {
  Surface copy;
  copy.width_ = width_;
  copy.height_ = height_;
  copy.pixels_ = pixels_;
  return copy;
}

}  // namespace plat
