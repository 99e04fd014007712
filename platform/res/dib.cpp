/*
 * Turns a packed DIB into rows of 32-bit pixels, top row first, with blue in the low byte and
 * alpha, where there is any, in the high byte. ReadLayout reads the header, masks and colour table
 * and checks sizes and offsets against the data; DecodeDibColour then allocates the image and has
 * DecodeRow convert one source row at a time. DecodeRow reads through raw pointers without bounds
 * checks, so it may only be given a Layout that ReadLayout has accepted.
 */
#include <bit>
#include <cstdlib>
#include <vector>

#include "base/prefault.h"
#include "res/byte_reader.h"
#include "res/dib_decoder.h"

namespace plat::res {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Header sizes from which the colour masks, and then the alpha mask, are
// part of the header instead of following it.
constexpr std::uint32_t kHeaderWithMasks = 52;
constexpr std::uint32_t kHeaderWithAlphaMask = 56;

// One colour channel described by a mask of contiguous bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // For 0x00FF0000 this gives shift 16 and 8 bits. A zero mask is a valid, absent channel and must
  // return early, as the run test would otherwise shift by 32, which is undefined.
  static std::optional<Channel> FromMask(std::uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    // The set bits must be one run.
    if ((mask >> c.shift) != (std::uint32_t{0xFFFFFFFF} >> (32 - c.bits))) return std::nullopt;
    return c;
  }

  // Scales a channel to 0..255. Wide channels drop their low bits; narrow ones are scaled with
  // rounding: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
  std::uint32_t Extract(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
  }
};

struct Layout {
  int width = 0;
  int rows = 0;
  bool topDown = false;
  int bitCount = 0;
  bool bitfields = false;
  Channel red, green, blue, alpha;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
};

bool ValidBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

std::optional<Layout> ReadLayout(Bytes dib, DibKind kind) {
  ByteReader r(dib);
  const std::uint32_t headerSize = r.U32();
  const std::int32_t width = r.I32();
  const std::int32_t height = r.I32();
  const std::uint16_t planes = r.U16();
  const std::uint16_t bitCount = r.U16();
  const std::uint32_t compression = r.U32();
  r.Skip(12);  // image size, resolution
  const std::uint32_t colorsUsed = r.U32();
  r.U32();  // important colours
  // The reads above cover exactly 40 bytes, so shorter data has already failed the reader.
  if (!r.ok() || headerSize < kInfoHeaderSize || headerSize > dib.size()) return std::nullopt;
  if (planes != 1 || !ValidBitCount(bitCount)) return std::nullopt;
  if (width <= 0 || width > kMaxImageSide || height == 0) return std::nullopt;

  Layout layout;
  layout.width = width;
  layout.bitCount = bitCount;
  // Widened first, because the lowest 32-bit height has no positive counterpart in 32 bits.
  const std::int64_t absHeight = std::llabs(static_cast<std::int64_t>(height));
  if (kind == DibKind::kIcon) {
    // The height counts the AND mask too: 64 means 32 rows of colour.
    if (height < 0 || height % 2 != 0) return std::nullopt;
    layout.rows = height / 2;
  } else {
    if (absHeight > kMaxImageSide) return std::nullopt;
    layout.rows = static_cast<int>(absHeight);
    layout.topDown = height < 0;
  }
  // The area limit is tighter than the two sides together: at a width of 16384, at most 4096 rows
  // pass.
  if (layout.rows > kMaxImageSide || static_cast<std::int64_t>(layout.width) * layout.rows > kMaxImagePixels)
    return std::nullopt;

  std::size_t offset = headerSize;
  if (compression == kBiBitfields && bitCount == 32) {
    layout.bitfields = true;
    std::uint32_t masks[4] = {};
    ByteReader m(dib);
    // Larger headers hold the masks at byte 40; with smaller ones they follow the header.
    m.Seek(headerSize >= kHeaderWithMasks ? kInfoHeaderSize : headerSize);
    for (int i = 0; i < 3; ++i) masks[i] = m.U32();
    if (headerSize >= kHeaderWithAlphaMask) masks[3] = m.U32();
    if (!m.ok()) return std::nullopt;
    // Masks outside the header push the colour table and pixels back by three DWORDs, from 40 to
    // 52 for the basic header.
    if (headerSize < kHeaderWithMasks) offset += 12;
    const auto red = Channel::FromMask(masks[0]), green = Channel::FromMask(masks[1]);
    const auto blue = Channel::FromMask(masks[2]), alpha = Channel::FromMask(masks[3]);
    if (!red || !green || !blue || !alpha) return std::nullopt;
    layout.red = *red;
    layout.green = *green;
    layout.blue = *blue;
    layout.alpha = *alpha;
  } else if (compression != kBiRgb) {
    return std::nullopt;
  }

  // A colour table is required below 9 bits per pixel; above, one may be
  // present (its size in colorsUsed) and is skipped.
  std::uint64_t tableEntries = colorsUsed;
  if (bitCount <= 8) {
    const std::uint32_t maxEntries = 1u << bitCount;
    if (colorsUsed > maxEntries) return std::nullopt;
    // Zero means a full table, so 16 entries at 4 bits per pixel.
    if (colorsUsed == 0) tableEntries = maxEntries;
  }
  // Dividing the remaining bytes avoids overflow, and the test precedes the resize so that a count
  // the data cannot hold is not allocated.
  if (tableEntries > (dib.size() - std::min(offset, dib.size())) / 4) return std::nullopt;
  if (bitCount <= 8) {
    ByteReader t(dib);
    t.Seek(offset);
    layout.palette.resize(tableEntries);
    // The fourth byte is dropped so that palette colours carry no alpha.
    for (auto& entry : layout.palette) entry = t.U32() & 0x00FFFFFF;
    if (!t.ok()) return std::nullopt;
  }
  offset += tableEntries * 4;

  // Rows are padded to whole DWORDs: 5 pixels at 24 bits take 15 bytes and a stride of 16.
  layout.stride = (static_cast<std::size_t>(layout.width) * bitCount + 31) / 32 * 4;
  const std::uint64_t imageBytes = static_cast<std::uint64_t>(layout.stride) * layout.rows;
  // The offset is compared first, since the subtraction would wrap if it lay past the end.
  if (offset > dib.size() || imageBytes > dib.size() - offset) return std::nullopt;
  layout.pixelOffset = offset;
  return layout;
}

std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// A table may be shorter than the bit count allows; an index beyond it gives black.
std::uint32_t PaletteColour(const Layout& layout, std::uint32_t index) {
  return index < layout.palette.size() ? layout.palette[index] : 0;
}

void DecodeRow(const Layout& layout, const std::uint8_t* src, std::uint32_t* dst, bool& anyAlpha) {
  const int w = layout.width;
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8: {
      const int bits = layout.bitCount;
      const int perByte = 8 / bits;
      const std::uint32_t mask = (1u << bits) - 1;
      for (int x = 0; x < w; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts by 4 and
        // x = 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        dst[x] = PaletteColour(layout, (src[x / perByte] >> shift) & mask);
      }
      break;
    }
    case 24:
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = src + 3 * x;
        dst[x] = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
      }
      break;
    case 32:
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = Little32(src + 4 * x);
        if (layout.bitfields) {
          dst[x] = (layout.alpha.Extract(v) << 24) | (layout.red.Extract(v) << 16) | (layout.green.Extract(v) << 8) |
                   layout.blue.Extract(v);
        } else {
          dst[x] = v;
        }
        // The flag gathers over the rows and is not reset here. If it stays false, the zero high
        // bytes mean that the image has no alpha, not that it is transparent.
        anyAlpha = anyAlpha || (dst[x] >> 24) != 0;
      }
      break;
  }
}

}  // namespace

std::optional<DibDecoded> DecodeDibColour(Bytes dib, DibKind kind) {
  const auto layout = ReadLayout(dib, kind);
  if (!layout) return std::nullopt;
  DibDecoded out;
  Image& image = out.image;
  image.width = layout->width;
  image.height = layout->rows;
  image.bitsPerPixel = layout->bitCount;
  ResizePrefaulted(image.pixels, static_cast<std::size_t>(layout->width) * layout->rows);
  bool anyAlpha = false;
  for (int y = 0; y < layout->rows; ++y) {
    // Bottom-up data is turned over: with 3 rows, y = 0 reads source row 2.
    const int sourceRow = layout->topDown ? y : layout->rows - 1 - y;
    const std::uint8_t* src = dib.data() + layout->pixelOffset + static_cast<std::size_t>(sourceRow) * layout->stride;
    DecodeRow(*layout, src, image.pixels.data() + static_cast<std::size_t>(y) * layout->width, anyAlpha);
  }
  image.hasAlpha = anyAlpha;
  // ReadLayout has ensured that this does not exceed the data size, so DecodeIconImage can
  // subtract it without wrapping.
  out.endOfColour = layout->pixelOffset + layout->stride * static_cast<std::size_t>(layout->rows);
  return out;
}

std::optional<Image> DecodeDib(Bytes packedDib) {
  auto decoded = DecodeDibColour(packedDib, DibKind::kBitmap);
  if (!decoded) return std::nullopt;
  return std::move(decoded->image);
}

}  // namespace plat::res
