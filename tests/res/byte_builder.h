// Builds little-endian binary test data: resource files, DIBs, icon
// directories and dialog templates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/resource_module.h"

namespace restest {

// Appends values to a growing byte vector, low byte first, with each writer returning the builder
// so that a record reads as one chain. The wider writers all go through U8, and the free functions
// below use them to lay out bitmap headers and resource entries. Nothing is aligned unless
// AlignTo4 is called.
class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  ByteBuilder& U16(std::uint16_t v) { return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8)); }
  ByteBuilder& U32(std::uint32_t v) {
    return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
  }
  ByteBuilder& I16(int v) { return U16(static_cast<std::uint16_t>(v)); }
  ByteBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  // NUL-terminated UTF-16 (ASCII text only).
  ByteBuilder& Str(const std::string& text) {
    // The cast to an unsigned byte stops a negative char from being sign-extended into the high
    // byte.
    for (char c : text) U16(static_cast<std::uint8_t>(c));
    return U16(0);
  }
  // The leading 0xFFFF tells a reader that a number follows and not a string.
  ByteBuilder& Ordinal(std::uint16_t v) { return U16(0xFFFF).U16(v); }
  ByteBuilder& Append(plat::res::Bytes data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // Pads by the whole buffer's length: 5 bytes gain three zeros, 8 gain none.
  ByteBuilder& AlignTo4() {
    while (bytes.size() % 4) U8(0);
    return *this;
  }
  std::size_t size() const { return bytes.size(); }
  plat::res::Bytes span() const { return bytes; }

  std::vector<std::uint8_t> bytes;
};

// A BITMAPINFOHEADER.
inline ByteBuilder InfoHeader(int width, int height, int bitCount, std::uint32_t compression = 0,
                              std::uint32_t colorsUsed = 0) {
  ByteBuilder b;
  b.U32(40).I32(width).I32(height).U16(1).U16(static_cast<std::uint16_t>(bitCount)).U32(compression);
  b.U32(0).I32(3780).I32(3780).U32(colorsUsed).U32(0);
  return b;
}

// One entry of a .res file with ordinal type and name.
inline void AddResEntry(ByteBuilder& file, std::uint16_t type, std::uint16_t name, plat::res::Bytes data,
                        std::uint16_t language = 0x0409) {
  // The size leaves out the padding. The 32 is the header's length: 8 for the two sizes, 8 for the
  // two ordinals and 16 for the fields on the next line.
  file.U32(static_cast<std::uint32_t>(data.size())).U32(32).Ordinal(type).Ordinal(name);
  file.U32(0).U16(0x1030).U16(language).U32(0).U32(0);
  file.Append(data).AlignTo4();
}

// A .res file starting with its empty entry.
inline ByteBuilder ResFileHeader() {
  ByteBuilder file;
  file.U32(0).U32(32).Ordinal(0).Ordinal(0).U32(0).U16(0).U16(0).U32(0).U32(0);
  return file;
}

}  // namespace restest
