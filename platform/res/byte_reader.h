// Bounds-checked little-endian reading of resource data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "res/resource_module.h"

namespace plat::res {

// Reads from a byte span. A read past the end fails the reader for good:
// from then on every read yields 0 and ok() is false, so a parser may read a
// whole structure and check once.
class ByteReader {
 public:
  explicit ByteReader(Bytes data) : data_(data) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Read(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Read(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Read(4)); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // Moves to an absolute position within the data (the end included).
  void Seek(std::size_t pos) {
    if (!ok_ || pos > data_.size()) return Fail();
    pos_ = pos;
  }
  void Skip(std::size_t count) {
    if (count > remaining()) return Fail();
    pos_ += count;
  }
  // Moves to the next multiple of 4 from the start of the data.
  void AlignTo4() { Skip((4 - pos_ % 4) % 4); }

  Bytes Take(std::size_t count) {
    if (count > remaining()) {
      Fail();
      return {};
    }
    Bytes out = data_.subspan(pos_, count);
    pos_ += count;
    return out;
  }

  // A NUL-terminated UTF-16 string; the terminator is consumed.
  std::u16string String16() {
    std::u16string out;
    while (ok_) {
      const char16_t c = static_cast<char16_t>(U16());
      if (!ok_ || c == 0) break;
      out += c;
    }
    return out;
  }

  // The template form: 0x0000 = none, 0xFFFF + WORD = ordinal, otherwise a
  // NUL-terminated string.
  NameOrOrdinal NameOrOrdinalField();

  void Fail() {
    ok_ = false;
    pos_ = data_.size();
  }

 private:
  std::uint32_t Read(std::size_t size) {
    if (size > remaining()) {
      Fail();
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += size;
    return value;
  }

  Bytes data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat::res
