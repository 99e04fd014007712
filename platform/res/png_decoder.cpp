#include "res/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "base/png_pixels.h"
#include "base/prefault.h"

namespace plat::res {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Ancillary chunks (text, profiles) may not make libpng allocate more.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

struct Source {
  Bytes data;
  std::size_t pos = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (count > source->data.size() - source->pos) png_error(png, "truncated");
  std::memcpy(out, source->data.data() + source->pos, count);
  source->pos += count;
}

// Errors jump back to DecodePng; nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Owns libpng's structures; destroyed on every path out of DecodePng,
// including the one through longjmp, because it is created before setjmp.
class PngReader {
 public:
  PngReader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The state that outlives a longjmp: everything Decode changes after its
// setjmp lives here, in its caller's frame.
struct Decoding {
  Source source;
  Image image;
  std::vector<png_bytep> rows;
};

// Reads the stream into `d`. Returns false when libpng reports an error.
bool Decode(PngReader& reader, Decoding& d) {
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, &d.source, ReadFromMemory);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  png_pixels::SetReadTransforms(png, info, 0xFF);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;

  d.image.width = static_cast<int>(width);
  d.image.height = static_cast<int>(height);
  ResizePrefaulted(d.image.pixels, static_cast<std::size_t>(width) * height);
  d.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    d.rows[y] = reinterpret_cast<png_bytep>(d.image.pixels.data() + static_cast<std::size_t>(y) * width);
  }
  png_read_image(png, d.rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool IsPng(Bytes data) {
  return data.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), data.begin());
}

std::optional<Image> DecodePng(Bytes data) {
  if (!IsPng(data)) return std::nullopt;
  PngReader reader;
  if (!reader.png() || !reader.info()) return std::nullopt;
  Decoding d;
  d.source.data = data;
  if (!Decode(reader, d)) return std::nullopt;
  d.image.bitsPerPixel = 32;
  d.image.hasAlpha = true;
  return std::move(d.image);
}

}  // namespace plat::res
