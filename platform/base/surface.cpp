/*
 * Makes, moves and copies images whose pixels sit either in the surface's own vector or in a
 * Storage object. Each factory checks the size, obtains the memory and points data_ at it; the
 * accessors read through data_, so it must follow whichever buffer is in use. Moving hands over
 * the buffer and its pointer together, and Clone ends up in a vector of its own even when the
 * source uses a Storage.
 */
#include "surface.h"

#include <algorithm>
#include <new>
#include <utility>

#include "prefault.h"

namespace plat {

std::optional<Surface> Surface::Create(int width, int height) {
  if (width < 0 || height < 0) return std::nullopt;
  // Widening before the multiplication matters: 65536 x 65536 does not fit an int. 8192 x 8192 is
  // exactly the limit and passes.
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;
  Surface surface;
  try {
    ResizePrefaulted(surface.pixels_, static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  surface.width_ = width;
  surface.height_ = height;
  surface.data_ = surface.pixels_.data();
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
  surface.data_ = surface.pixels_.data();
  return surface;
}

std::optional<Surface> Surface::OnStorage(int width, int height, std::unique_ptr<Storage> storage) {
  if (width < 0 || height < 0 || !storage) return std::nullopt;
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;
  Surface surface;
  surface.width_ = width;
  surface.height_ = height;
  surface.data_ = storage->Pixels();
  surface.storage_ = std::move(storage);
  // Count reads width_ and height_, so both must be set by now.
  std::fill_n(surface.data_, surface.Count(), 0u);
  return surface;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  // A moved-from vector has unspecified contents, so it is emptied to match the zero size.
  other.pixels_.clear();
  storage_ = std::move(other.storage_);
  data_ = std::exchange(other.data_, nullptr);
  return *this;
}

Surface Surface::Clone() const {
  Surface copy;
  copy.width_ = width_;
  copy.height_ = height_;
  copy.pixels_.reserve(Count());
  // The reserved buffer already has its final address, and assign fits in it without reallocating,
  // so the memory passed here is the memory written next.
  PrefaultForWrite(copy.pixels_.data(), Count() * sizeof(std::uint32_t));
  copy.pixels_.assign(data_, data_ + Count());
  copy.data_ = copy.pixels_.data();
  return copy;
}

}  // namespace plat
