/*
 * Writes surfaces to PNG files and reads them back through libpng. The public functions own the
 * file, the libpng structs and the pixel memory; the helpers they call turn a libpng error into a
 * false result. Reading goes in two steps, header then pixels, because the surface can only be
 * created once the size is known.
 */
#include "png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/png_pixels.h"

namespace plat {
namespace {

// libpng requires that an error handler does not return; the jump lands in the setjmp of the
// helper that is running.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// png must stay declared before info, whose initialiser uses it. If either creation fails info is
// null, so callers need to test only that.
struct WriteStructs {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

struct ReadStructs {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng reports errors by longjmp, which must not leave a frame that holds
// objects with destructors: these functions own nothing, their callers own
// the structs, the file and the pixels.
bool Encode(png_structp png, png_infop info, std::FILE* file, const Surface& surface, bool keepAlpha) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
               keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_pixels::SetWriteTransforms(png, keepAlpha);
  for (int y = 0; y < surface.Height(); ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(surface.Row(y)));
  }
  png_write_end(png, nullptr);
  return true;
}

bool DecodeHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  // Without transparency the alpha is 0, as the drawing layer writes it.
  png_pixels::SetReadTransforms(png, info, 0);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  // The rows will point straight into the surface, so a row must be exactly four bytes a pixel:
  // 400 for a width of 100.
  return png_get_rowbytes(png, info) == static_cast<png_size_t>(*width) * 4;
}

bool DecodePixels(png_structp png, png_bytepp rows) {
  // A jump target of its own is needed, as the one set in DecodeHeader became invalid when that
  // function returned.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the end of the PNG stream, so a file cut off after its pixels fails too.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const Surface& surface, const std::string& path, PngAlpha alpha) {
  if (surface.Width() == 0 || surface.Height() == 0) return false;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  bool written = false;
  {
    WriteStructs structs;
    written = structs.info && Encode(structs.png, structs.info, file.get(), surface, alpha == PngAlpha::Keep);
  }
  // The last buffered bytes are written here, so a full disk may show only here.
  return std::fclose(file.release()) == 0 && written;
}

std::optional<Surface> ReadPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  ReadStructs structs;
  if (!structs.info) return std::nullopt;
  png_uint_32 width = 0, height = 0;
  if (!DecodeHeader(structs.png, structs.info, file.get(), &width, &height)) return std::nullopt;
  // Compared while still unsigned, before the casts to int below.
  if (width > static_cast<png_uint_32>(Surface::kMaxPixels) || height > static_cast<png_uint_32>(Surface::kMaxPixels)) {
    return std::nullopt;
  }
  std::optional<Surface> surface = Surface::Create(static_cast<int>(width), static_cast<int>(height));
  if (!surface) return std::nullopt;
  // libpng gets all row pointers at once, since an interlaced image visits rows several times. The
  // vector lives here so that a jump inside DecodePixels skips no destructor.
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(surface->Row(static_cast<int>(y)));
  if (!DecodePixels(structs.png, rows.data())) return std::nullopt;
  return surface;
}

}  // namespace plat
