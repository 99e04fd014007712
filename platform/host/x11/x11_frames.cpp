#include "host/x11/x11_frames.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstring>

#include "base/prefault.h"

namespace plat::host::x11 {

// A segment the server reads the window's pixels from: passed to it as a
// file descriptor where MIT-SHM 1.2 can, else a System V segment. It keeps
// the connection open, to give the segment back when it goes.
class SharedSegment {
 public:
  static std::shared_ptr<SharedSegment> Create(const Connection& connection, std::size_t bytes) {
    auto segment = std::shared_ptr<SharedSegment>(new SharedSegment(connection.Shared()));
    segment->bytes_ = bytes;
    segment->id_ = xcb_generate_id(connection.Get());
    if (connection.ShmMinorVersion().value_or(0) >= 2 && segment->CreatePassed()) return segment;
    if (segment->CreateSysV()) return segment;
    return nullptr;
  }
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;
  ~SharedSegment() {
    if (attached_) xcb_shm_detach(connection_.get(), id_);
    if (mapped_) munmap(memory_, bytes_);
    if (sysv_) shmdt(memory_);
  }

  xcb_shm_seg_t Id() const { return id_; }
  std::uint8_t* Memory() const { return static_cast<std::uint8_t*>(memory_); }
  std::size_t Bytes() const { return bytes_; }

 private:
  explicit SharedSegment(ConnectionPtr connection) : connection_(std::move(connection)) {}

  bool CreatePassed() {
    xcb_connection_t* c = connection_.get();
    const Reply<xcb_shm_create_segment_reply_t> reply(xcb_shm_create_segment_reply(
        c, xcb_shm_create_segment(c, id_, static_cast<std::uint32_t>(bytes_), 0), nullptr));
    if (!reply || reply->nfd != 1) return false;
    attached_ = true;
    const int fd = xcb_shm_create_segment_reply_fds(c, reply.get())[0];
    // Populated now: the window is drawn over in full before it is first shown.
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    close(fd);
    if (memory == MAP_FAILED) return false;
    memory_ = memory;
    mapped_ = true;
    return true;
  }

  bool CreateSysV() {
    const int shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
    if (shmid < 0) return false;
    void* memory = shmat(shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(shmid, IPC_RMID, nullptr);
      return false;
    }
    memory_ = memory;
    sysv_ = true;
    PrefaultForWrite(memory_, bytes_);
    // Asked once: a server on another machine refuses the segment.
    const GenericError error(xcb_request_check(
        connection_.get(), xcb_shm_attach_checked(connection_.get(), id_, static_cast<std::uint32_t>(shmid), 1)));
    // Removed now, it goes away with the last process that has it attached.
    shmctl(shmid, IPC_RMID, nullptr);
    attached_ = !error;
    return attached_;
  }

  ConnectionPtr connection_;
  xcb_shm_seg_t id_ = 0;
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  bool mapped_ = false;
  bool sysv_ = false;
  bool attached_ = false;
};

namespace {

// A segment as the memory of the window system's surface.
class SegmentStorage final : public Surface::Storage {
 public:
  explicit SegmentStorage(std::shared_ptr<SharedSegment> segment) : segment_(std::move(segment)) {}
  std::uint32_t* Pixels() override { return reinterpret_cast<std::uint32_t*>(segment_->Memory()); }

 private:
  std::shared_ptr<SharedSegment> segment_;
};

// One 8-bit channel placed under `mask`.
std::uint32_t Channel(std::uint32_t value8, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctz(mask);
  const int bits = __builtin_popcount(mask);
  const std::uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (scaled << shift) & mask;
}

constexpr std::size_t kPutImageHeader = 24;

}  // namespace

Frames::Frames(Connection& connection, xcb_window_t window, SIZE size)
    : connection_(connection), window_(window), size_(size), shm_(connection.ShmMinorVersion().has_value()) {}

// The server takes requests in order: it has read a frame before it takes
// the segment's detach, so a segment may go without waiting for it.
Frames::~Frames() {
  segment_.reset();
  if (gc_ != XCB_NONE) xcb_free_gc(connection_.Get(), gc_);
}

void Frames::Resize(SIZE size) {
  segment_.reset();
  lastPut_.reset();
  size_ = size;
}

std::optional<Surface> Frames::CreateSurface(SIZE size) {
  const PixelFormat& format = connection_.Format();
  // The server takes the surface's pixels as they are; a visual with alpha
  // would take their alpha too, which the window system leaves clear.
  if (!shm_ || !format.IsSurfaceLayout() || format.depth != 24 || size.cx != size_.cx || size.cy != size_.cy) {
    return std::nullopt;
  }
  std::shared_ptr<SharedSegment> segment =
      SharedSegment::Create(connection_, format.Stride(size.cx) * static_cast<std::size_t>(size.cy));
  shm_ = segment != nullptr;
  if (!segment) return std::nullopt;
  std::optional<Surface> surface = Surface::OnStorage(size.cx, size.cy, std::make_unique<SegmentStorage>(segment));
  if (surface) drawn_ = segment;
  return surface;
}

void Frames::AwaitServer() {
  if (lastPut_) connection_.AwaitProcessed(*lastPut_);
}

bool Frames::EnsureSegment() {
  if (segment_) return true;
  if (!shm_) return false;
  segment_ = SharedSegment::Create(connection_, connection_.Format().Stride(size_.cx) * static_cast<std::size_t>(size_.cy));
  shm_ = segment_ != nullptr;
  return shm_;
}

void Frames::Present(const Surface& pixels, const RECT& rect) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  if (gc_ == XCB_NONE) {
    // Made with the first frame, once the window exists.
    gc_ = xcb_generate_id(connection_.Get());
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_.Get(), gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  }
  const std::shared_ptr<SharedSegment> drawn = drawn_.lock();
  if (drawn && pixels.Pixels().data() == reinterpret_cast<const std::uint32_t*>(drawn->Memory()) &&
      pixels.Width() == size_.cx && pixels.Height() == size_.cy) {
    // A segment for converted frames (of pixels of the window's old size) is no longer needed.
    segment_.reset();
    Put(*drawn, rect);
    return;
  }
  if (!EnsureSegment()) {
    PutImage(pixels, rect);
    return;
  }
  AwaitServer();
  Convert(pixels, rect, segment_->Memory(), connection_.Format().Stride(size_.cx), POINT{0, 0});
  Put(*segment_, rect);
}

// No completion event is asked for: each would wake the program once more
// per frame. The events of the input that led to the next frame mostly show
// that the server is done with this one already.
void Frames::Put(const SharedSegment& segment, const RECT& rect) {
  const xcb_void_cookie_t put = xcb_shm_put_image(
      connection_.Get(), window_, gc_, static_cast<std::uint16_t>(size_.cx), static_cast<std::uint16_t>(size_.cy),
      static_cast<std::uint16_t>(rect.left), static_cast<std::uint16_t>(rect.top),
      static_cast<std::uint16_t>(rect.right - rect.left), static_cast<std::uint16_t>(rect.bottom - rect.top),
      static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top), connection_.Format().depth,
      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.Id(), 0);
  lastPut_ = put.sequence;
}

void Frames::PutImage(const Surface& pixels, const RECT& rect) {
  const PixelFormat& format = connection_.Format();
  const std::size_t room = connection_.MaxRequestBytes() - kPutImageHeader;
  // Whole rows where they fit; a row wider than a request goes in columns.
  LONG columns = rect.right - rect.left;
  while (columns > 1 && format.Stride(columns) > room) columns /= 2;
  for (LONG left = rect.left; left < rect.right; left += columns) {
    const LONG width = std::min(columns, rect.right - left);
    const std::size_t stride = format.Stride(width);
    const LONG rowsPerPiece = std::max<LONG>(1, static_cast<LONG>(room / stride));
    for (LONG top = rect.top; top < rect.bottom; top += rowsPerPiece) {
      const RECT piece{left, top, left + width, std::min(rect.bottom, top + rowsPerPiece)};
      const std::size_t bytes = stride * static_cast<std::size_t>(piece.bottom - piece.top);
      scratch_.resize(bytes);
      // The scratch holds only the piece: place it at its origin.
      Convert(pixels, piece, scratch_.data(), stride, POINT{piece.left, piece.top});
      xcb_put_image(connection_.Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(piece.bottom - piece.top), static_cast<std::int16_t>(piece.left),
                    static_cast<std::int16_t>(piece.top), 0, format.depth, static_cast<std::uint32_t>(bytes),
                    scratch_.data());
    }
  }
  // A piece's worth is kept; a whole window's is given back.
  if (scratch_.capacity() > 64 * 1024) std::vector<std::uint8_t>().swap(scratch_);
}

void Frames::Convert(const Surface& pixels, const RECT& rect, std::uint8_t* target, std::size_t stride,
                     POINT origin) const {
  const PixelFormat& format = connection_.Format();
  const std::size_t bytesPerPixel = format.bitsPerPixel / 8;
  const std::size_t width = static_cast<std::size_t>(rect.right - rect.left);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* source = pixels.Row(y) + rect.left;
    std::uint8_t* row = target + static_cast<std::size_t>(y - origin.y) * stride +
                        static_cast<std::size_t>(rect.left - origin.x) * bytesPerPixel;
    if (format.IsSurfaceLayout()) {
      if (format.depth == 32) {
        // A visual with alpha: the window is opaque.
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        for (std::size_t x = 0; x < width; ++x) out[x] = source[x] | 0xFF000000u;
      } else {
        std::memcpy(row, source, width * sizeof(std::uint32_t));
      }
      continue;
    }
    const std::uint32_t alpha = format.depth == 32 ? ~(format.red | format.green | format.blue) : 0;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t p = source[x];
      const std::uint32_t value = Channel((p >> 16) & 0xFF, format.red) | Channel((p >> 8) & 0xFF, format.green) |
                                  Channel(p & 0xFF, format.blue) | alpha;
      std::uint8_t* out = row + x * bytesPerPixel;
      for (std::size_t b = 0; b < bytesPerPixel; ++b) {
        const std::size_t shift = 8 * (format.lsbFirst ? b : bytesPerPixel - 1 - b);
        out[b] = static_cast<std::uint8_t>(value >> shift);
      }
    }
  }
}

}  // namespace plat::host::x11
