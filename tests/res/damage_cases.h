// Tables of damaged inputs for the parsers' tests.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "byte_builder.h"

namespace restest {

// One way to damage a valid input.
struct Damage {
  const char* what;
  std::function<void(ByteBuilder&)> apply;
};

// The test name for a case: its description with the punctuation replaced.
inline std::string DamageName(const testing::TestParamInfo<Damage>& info) {
  std::string name = info.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline void Put16(ByteBuilder& b, std::size_t at, std::uint16_t v) {
  b.bytes[at] = static_cast<std::uint8_t>(v);
  b.bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(ByteBuilder& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace restest
