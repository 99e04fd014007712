/*
 * Turns a finished canvas into BMP, ICO or PNG bytes on disk. The BMP and ICO paths build the
 * whole file in memory through one little-endian byte writer, then save it in one go, so header
 * sizes and offsets must be computed before the pixels are appended. PNG instead hands an RGBA
 * buffer to libpng. All three read straight colour from the canvas and share one float-to-byte
 * rounding.
 */
#include "image_files.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace artwork {

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

class Writer {
 public:
  void U8(std::uint8_t v) { bytes.push_back(v); }
  // Shifting out the low byte first fixes the file's byte order whatever the host's is.
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  std::vector<std::uint8_t> bytes;
};

// Emits exactly 40 bytes, the size both callers add into their offsets and lengths. A positive
// height declares bottom-up rows.
void InfoHeader(Writer& w, int width, int height, int bitCount, std::uint32_t imageSize) {
  const std::uint32_t pixelsPerMetre = 3780;  // 96 DPI
  w.U32(40);
  w.U32(static_cast<std::uint32_t>(width));
  w.U32(static_cast<std::uint32_t>(height));
  w.U16(1);
  w.U16(static_cast<std::uint16_t>(bitCount));
  w.U32(0);  // BI_RGB
  w.U32(imageSize);
  w.U32(pixelsPerMetre);
  w.U32(pixelsPerMetre);
  w.U32(0);
  w.U32(0);
}

// A failed open leaves the stream in a failed state, so the write does nothing and the result is
// false.
bool Save(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteBmp24(const Canvas& canvas, const std::string& path) {
  const int w = canvas.Width(), h = canvas.Height();
  // Rows are padded to four bytes: width 619 needs 1857 bytes, so the stride is 1860 and three
  // zeros follow each row.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 24 + 31) / 32 * 4;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
  Writer out;
  out.U8('B');
  out.U8('M');
  out.U32(14 + 40 + imageSize);
  out.U32(0);
  out.U32(14 + 40);
  InfoHeader(out, w, h, 24, imageSize);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Color c = canvas.Get(x, y);
      out.U8(Channel(c.b));
      out.U8(Channel(c.g));
      out.U8(Channel(c.r));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < stride; ++pad) out.U8(0);
  }
  return Save(out.bytes, path);
}

bool WriteIco32(const Canvas& canvas, const std::string& path) {
  const int w = canvas.Width(), h = canvas.Height();
  // One bit per pixel, padded to four bytes: widths 25 and 32 both take 4 bytes, 33 takes 8.
  const std::uint32_t maskStride = (static_cast<std::uint32_t>(w) + 31) / 32 * 4;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(w * h * 4) + maskStride * static_cast<std::uint32_t>(h);
  Writer out;
  out.U16(0);
  out.U16(1);  // icon
  out.U16(1);  // one image
  // The size field is a single byte, in which 0 means 256.
  out.U8(static_cast<std::uint8_t>(w < 256 ? w : 0));
  out.U8(static_cast<std::uint8_t>(h < 256 ? h : 0));
  out.U8(0);
  out.U8(0);
  out.U16(1);
  out.U16(32);
  out.U32(40 + imageSize);
  // The image starts at byte 22, after the 6-byte directory and its one 16-byte entry.
  out.U32(6 + 16);
  InfoHeader(out, w, h * 2, 32, imageSize);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Color c = canvas.Get(x, y);
      const std::uint8_t a = Channel(c.a);
      // Colour is zeroed under the mask, since a drawer using the AND mask would XOR any leftover
      // colour onto the screen.
      out.U8(a ? Channel(c.b) : 0);
      out.U8(a ? Channel(c.g) : 0);
      out.U8(a ? Channel(c.r) : 0);
      out.U8(a);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < w; ++x) {
      // Tests the same rounded alpha as the colour pass, so mask and pixels agree. The leftmost
      // pixel is the high bit: x = 10 sets 0x20 in byte 1.
      if (Channel(canvas.Get(x, y).a) == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.bytes.insert(out.bytes.end(), row.begin(), row.end());
  }
  return Save(out.bytes, path);
}

bool WritePng(const Canvas& canvas, const std::string& path) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = canvas.Get(x, y);
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = Channel(c.r);
      p[1] = Channel(c.g);
      p[2] = Channel(c.b);
      p[3] = Channel(c.a);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // The positive row stride means the buffer is top-down, unlike the other two formats.
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), w * 4, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace artwork
