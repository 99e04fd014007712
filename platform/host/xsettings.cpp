#include "host/xsettings.h"

#include <bit>

namespace plat::host {

namespace {

// Reads the property front to back; every read checks what is left first,
// so a lying length never reaches past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ByteOrder() {
    std::uint8_t order = 0;
    if (!Byte(order)) return false;
    // The X protocol's LSBFirst and MSBFirst.
    if (order > 1) return false;
    bigEndian_ = order == 1;
    return Skip(3);
  }

  bool Byte(std::uint8_t& value) {
    if (bytes_.empty()) return false;
    value = bytes_[0];
    bytes_ = bytes_.subspan(1);
    return true;
  }

  bool Card16(std::uint16_t& value) {
    std::uint32_t wide = 0;
    if (!Unsigned(2, wide)) return false;
    value = static_cast<std::uint16_t>(wide);
    return true;
  }

  bool Card32(std::uint32_t& value) { return Unsigned(4, value); }

  // `length` bytes, then padding to a multiple of 4.
  bool Text(std::uint32_t length, std::string& text) {
    const std::uint64_t padded = (std::uint64_t{length} + 3) & ~std::uint64_t{3};
    if (padded > bytes_.size()) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data()), length);
    return Skip(static_cast<std::size_t>(padded));
  }

  bool Skip(std::size_t count) {
    if (count > bytes_.size()) return false;
    bytes_ = bytes_.subspan(count);
    return true;
  }

 private:
  bool Unsigned(std::size_t size, std::uint32_t& value) {
    if (size > bytes_.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t at = bigEndian_ ? i : size - 1 - i;
      value = value << 8 | bytes_[at];
    }
    bytes_ = bytes_.subspan(size);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  bool bigEndian_ = false;
};

enum SettingType : std::uint8_t { kInteger = 0, kString = 1, kColour = 2 };

bool ReadSetting(Reader& in, XSettings& settings) {
  std::uint8_t type = 0;
  std::uint16_t nameLength = 0;
  std::string name;
  std::uint32_t lastChange = 0;
  if (!in.Byte(type) || !in.Skip(1) || !in.Card16(nameLength) || !in.Text(nameLength, name) ||
      !in.Card32(lastChange)) {
    return false;
  }
  XSettingValue value;
  switch (type) {
    case kInteger: {
      std::uint32_t bits = 0;
      if (!in.Card32(bits)) return false;
      value = std::bit_cast<std::int32_t>(bits);
      break;
    }
    case kString: {
      std::uint32_t length = 0;
      std::string text;
      if (!in.Card32(length) || !in.Text(length, text)) return false;
      value = std::move(text);
      break;
    }
    case kColour: {
      // On the wire in the order red, green, blue, alpha, as the owners write it.
      XSettingColour colour;
      if (!in.Card16(colour.red) || !in.Card16(colour.green) || !in.Card16(colour.blue) || !in.Card16(colour.alpha)) {
        return false;
      }
      value = colour;
      break;
    }
    default:
      // The value's length depends on its type: nothing after it can be found.
      return false;
  }
  return settings.values.emplace(std::move(name), std::move(value)).second;
}

}  // namespace

std::optional<std::int32_t> XSettings::Integer(std::string_view name) const {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::int32_t>(&found->second)) return *value;
  return std::nullopt;
}

XSettings ParseXSettings(std::span<const std::uint8_t> property) {
  Reader in(property);
  XSettings settings;
  std::uint32_t count = 0;
  if (!in.ByteOrder() || !in.Card32(settings.serial) || !in.Card32(count)) return {};
  // A count larger than the property holds ends at its first missing setting.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!ReadSetting(in, settings)) return {};
  }
  return settings;
}

}  // namespace plat::host
