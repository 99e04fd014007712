#include "surface.h"

#include <new>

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

Surface Surface::Clone() const {
  Surface copy;
  copy.width_ = width_;
  copy.height_ = height_;
  copy.pixels_ = pixels_;
  return copy;
}

}  // namespace plat
