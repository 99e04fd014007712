#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "res/byte_reader.h"
#include "res/dib_decoder.h"
#include "res/png_decoder.h"

namespace plat::res {

namespace {

constexpr WORD kIconDirectory = 1;
constexpr WORD kCursorDirectory = 2;
constexpr std::size_t kGroupHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14;

// Colour depth of an entry: its bit count, or from its colour count when the
// bit count is not given.
std::int64_t Depth(const IconGroupEntry& e) {
  if (e.bitCount > 0) return std::int64_t{e.bitCount} * std::max(e.planes, 1);
  if (e.colorCount == 0) return 8;
  int bits = 0;
  while ((1 << bits) < e.colorCount) ++bits;
  return bits;
}

}  // namespace

std::optional<Image> DecodeIconImage(Bytes iconData) {
  if (IsPng(iconData)) return DecodePng(iconData);
  auto decoded = DecodeDibColour(iconData, DibKind::kIcon);
  if (!decoded) return std::nullopt;
  Image& image = decoded->image;
  // The AND mask: 1 bpp rows, bottom-up, padded to DWORDs.
  const std::size_t stride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
  const std::size_t maskBytes = stride * static_cast<std::size_t>(image.height);
  if (maskBytes > iconData.size() - decoded->endOfColour) return std::nullopt;
  image.mask.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = iconData.data() + decoded->endOfColour + static_cast<std::size_t>(image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x) {
      image.mask[static_cast<std::size_t>(y) * image.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return std::move(image);
}

// A directory: reserved 0, type (1 icon, 2 cursor), count, then packed
// 14-byte entries. An icon entry starts with width, height (0 = 256), colour
// count and a reserved byte; a cursor entry with WORD width and WORD height
// (twice the cursor's). Both go on with planes, bit count, size and the id of
// the image resource.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(Bytes groupData) {
  ByteReader r(groupData);
  const WORD reserved = r.U16();
  const WORD type = r.U16();
  const WORD count = r.U16();
  if (!r.ok() || reserved != 0 || (type != kIconDirectory && type != kCursorDirectory) || count == 0)
    return std::nullopt;
  if (count > (groupData.size() - kGroupHeaderSize) / kGroupEntrySize) return std::nullopt;

  std::vector<IconGroupEntry> entries(count);
  for (IconGroupEntry& e : entries) {
    if (type == kIconDirectory) {
      e.width = r.U8();
      e.height = r.U8();
      e.colorCount = r.U8();
      r.U8();
      if (e.width == 0) e.width = 256;
      if (e.height == 0) e.height = 256;
    } else {
      e.width = r.U16();
      e.height = r.U16() / 2;
    }
    e.planes = r.U16();
    e.bitCount = r.U16();
    e.bytesInRes = r.U32();
    e.id = r.U16();
  }
  if (!r.ok()) return std::nullopt;
  return entries;
}

// The entry nearest in size (a requested side of 0 takes any), preferring a
// larger image to a smaller one at the same distance because shrinking looks
// better than enlarging; then the one with the most colours; then the first.
// With no size requested the largest image is taken.
std::size_t ChooseIconEntry(const std::vector<IconGroupEntry>& entries, int cx, int cy) {
  std::size_t best = 0;
  // 64-bit: sizes, planes and bit counts come from the data and the caller.
  auto key = [cx, cy](const IconGroupEntry& e) {
    const std::int64_t dx = cx > 0 ? std::int64_t{e.width} - cx : 0;
    const std::int64_t dy = cy > 0 ? std::int64_t{e.height} - cy : 0;
    const std::int64_t distance = std::abs(dx) + std::abs(dy);
    const bool smaller = dx < 0 || dy < 0;
    const std::int64_t area = (cx == 0 && cy == 0) ? std::int64_t{e.width} * e.height : 0;
    return std::make_tuple(distance, smaller, -Depth(e), -area);
  };
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (key(entries[i]) < key(entries[best])) best = i;
  }
  return best;
}

}  // namespace plat::res
