// Pixel buffers in shared memory that the compositor reads from.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/surface.h"
#include "host/wayland/wayland_objects.h"
#include "win/types.h"

namespace plat::host::wayland {

class ShmBuffer {
 public:
  // A width x height buffer of 32-bit pixels (0xAARRGGBB, as Surface has
  // them); null when the memory or the compositor's buffer cannot be had.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height, std::uint32_t format);
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer();

  wl_buffer* Buffer() const { return buffer_.get(); }
  std::uint32_t* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The compositor may read the pixels from attachment until it releases them.
  bool Busy() const { return busy_; }
  void Attach(wl_surface* surface);

 private:
  ShmBuffer() = default;
  static void Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

  Owned<wl_buffer> buffer_;
  std::uint32_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

// The frames of one window: a buffer the compositor is not reading is
// brought up to date and shown, so drawing never races the compositor.
class FrameBuffers {
 public:
  FrameBuffers(wl_shm* shm, SIZE size) : shm_(shm), size_(size) {}

  // The window's pixels in a free buffer: `rect` of `pixels`, plus whatever
  // that buffer missed while others were shown. Null when no buffer is free
  // and no other can be made.
  ShmBuffer* Update(const Surface& pixels, const RECT& rect);
  // Whether every buffer there may be is held by the compositor, so that a
  // failed Update is worth retrying once it has released one.
  bool AllHeld() const;

 private:
  // Two make a swap; a third covers a compositor that releases late.
  static constexpr std::size_t kMaxBuffers = 3;

  struct Frame {
    std::unique_ptr<ShmBuffer> buffer;
    RECT stale{};  // what changed since this buffer was last drawn
  };

  wl_shm* shm_;
  SIZE size_;
  std::vector<Frame> frames_;
};

}  // namespace plat::host::wayland
