/*
 * Shares window frames with the compositor through memory that both sides map. Update records the
 * changed area against each buffer, picks one that is not busy and copies in what that buffer
 * lacks. It does not send anything: the buffer becomes busy only through Attach, and free again
 * when the compositor's release event reaches Released.
 */
#include "host/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "win/rect.h"

namespace plat::host::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height, std::uint32_t format) {
  // The product is taken in 64 bits so that it cannot wrap before it is compared.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > Surface::kMaxPixels) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(width) * height * sizeof(std::uint32_t);
  const int fd = memfd_create("spinora-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  auto result = std::unique_ptr<ShmBuffer>(new ShmBuffer);
  void* memory = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    // Populated now: a frame is drawn over in full before it is first sent.
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
  }
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  result->pixels_ = static_cast<std::uint32_t*>(memory);
  result->bytes_ = bytes;
  result->width_ = width;
  result->height_ = height;
  // The buffer keeps the compositor's mapping; the pool and the descriptor are not needed after.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  result->buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, format));
  wl_shm_pool_destroy(pool);
  close(fd);
  if (!result->buffer_) return nullptr;
  static constexpr wl_buffer_listener kBuffer{&ShmBuffer::Released};
  // The listener keeps this raw pointer, so the object must stay at one address; FrameBuffers may
  // move the unique_ptr but not the buffer itself.
  wl_buffer_add_listener(result->buffer_.get(), &kBuffer, result.get());
  return result;
}

ShmBuffer::~ShmBuffer() {
  if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::Attach(wl_surface* surface) {
  wl_surface_attach(surface, buffer_.get(), 0, 0);
  busy_ = true;
}

ShmBuffer* FrameBuffers::Update(const Surface& pixels, const RECT& rect) {
  const RECT whole{0, 0, std::min<LONG>(size_.cx, pixels.Width()), std::min<LONG>(size_.cy, pixels.Height())};
  RECT changed;
  if (!IntersectRect(&changed, &rect, &whole)) changed = {};
  // Busy buffers are marked too, and before any early return, so a failed Update loses no change.
  // The union is a bounding box: (0,0)-(10,10) and (20,20)-(30,30) become (0,0)-(30,30).
  for (Frame& frame : frames_) UnionRect(&frame.stale, &frame.stale, &changed);
  auto free = std::find_if(frames_.begin(), frames_.end(), [](const Frame& f) { return !f.buffer->Busy(); });
  if (free == frames_.end()) {
    if (frames_.size() == kMaxBuffers) return nullptr;
    auto buffer = ShmBuffer::Create(shm_, size_.cx, size_.cy, WL_SHM_FORMAT_XRGB8888);
    if (!buffer) return nullptr;
    // A new buffer holds no frame yet, so all of it is stale and gets copied below.
    frames_.push_back({std::move(buffer), whole});
    free = frames_.end() - 1;
  }
  const RECT copy = free->stale;
  const std::size_t bytes = static_cast<std::size_t>(std::max<LONG>(copy.right - copy.left, 0)) * sizeof(std::uint32_t);
  for (LONG y = copy.top; y < copy.bottom; ++y) {
    std::memcpy(free->buffer->Row(y) + copy.left, pixels.Row(y) + copy.left, bytes);
  }
  free->stale = {};
  return free->buffer.get();
}

bool FrameBuffers::AllHeld() const {
  // Below the limit this is false even if all existing buffers are busy, because Update could
  // still create another.
  return frames_.size() == kMaxBuffers &&
         std::all_of(frames_.begin(), frames_.end(), [](const Frame& f) { return f.buffer->Busy(); });
}

}  // namespace plat::host::wayland
