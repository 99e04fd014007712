// Reading the XSETTINGS owner's property: both byte orders, every value
// type with its padding, and properties cut short or malformed.
#include "host/xsettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat::host {
namespace {

// Writes a property as an owner does, in either byte order.
class Property {
 public:
  // The header takes 12 bytes: the order byte, three unused ones, the serial and the count, which
  // so lands at offset 8. The count given here stands only until a setting is added.
  explicit Property(bool bigEndian, std::uint32_t serial = 7, std::uint32_t count = 0) : big_(bigEndian) {
    bytes_ = {static_cast<std::uint8_t>(big_ ? 1 : 0), 0, 0, 0};
    Card32(serial);
    countAt_ = bytes_.size();
    Card32(count);
  }

  // The cast keeps the bit pattern, so -1 is written as 0xFFFFFFFF.
  Property& Integer(const std::string& name, std::int32_t value) {
    Head(0, name);
    Card32(static_cast<std::uint32_t>(value));
    return Counted();
  }
  // The length written is the one without padding: "Adwaita" gives 7, followed by 8 bytes.
  Property& String(const std::string& name, const std::string& value) {
    Head(1, name);
    Card32(static_cast<std::uint32_t>(value.size()));
    Padded(value);
    return Counted();
  }
  // Four parts of two bytes make 8, so the next setting stays aligned without padding.
  Property& Colour(const std::string& name, XSettingColour c) {
    Head(2, name);
    for (std::uint16_t part : {c.red, c.green, c.blue, c.alpha}) Card(part, 2);
    return Counted();
  }
  // Appends bytes as they are, whatever the byte order, and leaves the count alone. A setting
  // written this way needs Claim to be counted.
  Property& Raw(std::vector<std::uint8_t> more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // Overwrites the count of settings the header claims.
  Property& Claim(std::uint32_t count) {
    SetCount(count);
    claimed_ = true;
    return *this;
  }
  // Changes only the marker; numbers already written keep the order chosen at construction.
  Property& Order(std::uint8_t order) {
    bytes_[0] = order;
    return *this;
  }
  Property& Cut(std::size_t dropped) {
    bytes_.resize(bytes_.size() - dropped);
    return *this;
  }
  std::vector<std::uint8_t> Bytes() const { return bytes_; }

 private:
  void Card(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      // For 0x0102 in two bytes, big-endian shifts by 8 and then 0, giving 01 02; little-endian
      // shifts by 0 and then 8, giving 02 01.
      const int shift = 8 * (big_ ? size - 1 - i : i);
      bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  void Card32(std::uint32_t value) { Card(value, 4); }
  // Pads by the size of the whole buffer, which works only because each padded text starts at a
  // multiple of four. The filler is not zero, so padding taken into a name or value would show.
  void Padded(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0xEE);
  }
  // For "Xft/DPI" this writes 4 bytes, then 8 for the padded name, then 4 for the serial: 16
  // before the value.
  void Head(std::uint8_t type, const std::string& name) {
    bytes_.push_back(type);
    bytes_.push_back(0);
    Card(static_cast<std::uint32_t>(name.size()), 2);
    Padded(name);
    Card32(41);  // the serial of its last change
  }
  void SetCount(std::uint32_t count) {
    for (int i = 0; i < 4; ++i) {
      const int shift = 8 * (big_ ? 3 - i : i);
      bytes_[countAt_ + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> shift);
    }
  }
  // Keeps the header's count in step after each setting, unless Claim has fixed it to a number of
  // the test's choosing.
  Property& Counted() {
    ++count_;
    if (!claimed_) SetCount(count_);
    return *this;
  }

  bool big_;
  std::vector<std::uint8_t> bytes_;
  // An offset rather than a pointer, since bytes_ may move as it grows.
  std::size_t countAt_ = 0;
  std::uint32_t count_ = 0;
  bool claimed_ = false;
};

// Ends with an integer, which has no padding after it, so dropping even the last byte cuts into a
// value.
Property Desktop(bool big) {
  Property p(big, 12345);
  p.Integer("Gdk/WindowScalingFactor", 2)
      .String("Net/ThemeName", "Adwaita")  // 7 bytes: one of padding
      .Integer("Xft/DPI", 196608)
      .Colour("Gtk/Accent", {0x1111, 0x2222, 0x3333, 0xFFFF})
      .String("Gtk/FontName", "")
      .Integer("Net/CursorBlinkTime", -1);
  return p;
}

TEST(XSettings, BothByteOrdersGiveEveryTypeOfValue) {
  for (bool big : {false, true}) {
    const std::vector<std::uint8_t> bytes = Desktop(big).Bytes();
    const XSettings settings = ParseXSettings(bytes);
    EXPECT_EQ(settings.serial, 12345u) << big;
    // ASSERT, so that a failed parse stops here instead of throwing from at() below.
    ASSERT_EQ(settings.values.size(), 6u) << big;
    EXPECT_EQ(settings.Integer(kXSettingWindowScale), 2) << big;
    EXPECT_EQ(settings.Integer(kXSettingXftDpi), 196608) << big;
    EXPECT_EQ(settings.Integer("Net/CursorBlinkTime"), -1) << big;
    EXPECT_EQ(std::get<std::string>(settings.values.at("Net/ThemeName")), "Adwaita") << big;
    EXPECT_EQ(std::get<std::string>(settings.values.at("Gtk/FontName")), "") << big;
    EXPECT_EQ(std::get<XSettingColour>(settings.values.at("Gtk/Accent")),
              (XSettingColour{0x1111, 0x2222, 0x3333, 0xFFFF}))
        << big;
    EXPECT_EQ(settings.Integer("Net/ThemeName"), std::nullopt) << "a string is no integer";
    EXPECT_EQ(settings.Integer("Xft/Missing"), std::nullopt);
  }
}

TEST(XSettings, EveryCutOfAPropertyGivesNoSettings) {
  for (bool big : {false, true}) {
    const std::vector<std::uint8_t> whole = Desktop(big).Bytes();
    // Starts at the empty property and stops one byte short of the whole, which would parse.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      // A copy of exactly `size` bytes, so that a read past it is caught by
      // the sanitizer, not just by the result.
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      const XSettings settings = ParseXSettings(cut);
      // Parsing is all or nothing: a cut in the sixth setting must also discard the five complete
      // ones and the serial.
      EXPECT_TRUE(settings.values.empty()) << big << " " << size;
      EXPECT_EQ(settings.serial, 0u) << big << " " << size;
    }
  }
}

TEST(XSettings, MalformedPropertiesGiveNoSettings) {
  struct Case {
    const char* name;
    Property property;
    std::size_t want;
  };
  // In the raw strings the length follows 12 bytes of head. Length 4 fits the four bytes left, but
  // 5 needs eight with padding. 0xFFFFFFFF rounded up to a multiple of four wraps to 0 in 32 bits,
  // so a check on the rounded size alone would let it through.
  const Case cases[] = {
      {"no settings", Property(false), 0},
      {"trailing bytes after the last setting", Property(false).Integer("Xft/DPI", 1).Raw({0, 0, 0, 0}), 1},
      {"unknown byte order", Property(false).Integer("Xft/DPI", 1).Order(2), 0},
      {"unknown type", Property(false).Integer("Xft/DPI", 1).Raw({3, 0, 1, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Claim(2),
       0},
      {"a name given twice", Property(true).Integer("Xft/DPI", 1).Integer("Xft/DPI", 2), 0},
      {"more settings claimed than held", Property(false).Integer("Xft/DPI", 1).Claim(2), 0},
      {"a count near 2^32", Property(true).Integer("Xft/DPI", 1).Claim(0xFFFFFFFF), 0},
      {"a string longer than the property",
       Property(false).Raw({1, 0, 1, 0, 'n', 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}).Claim(1), 0},
      {"a string one past its padding",
       Property(false).Raw({1, 0, 1, 0, 'n', 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd'}).Claim(1), 0},
      {"a string filling its padding exactly",
       Property(false).Raw({1, 0, 1, 0, 'n', 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 'd'}).Claim(1), 1},
      {"a name longer than the property", Property(false).Raw({0, 0, 0xFF, 0xFF, 'n', 0, 0, 0}).Claim(1), 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = c.property.Bytes();
    const XSettings settings = ParseXSettings(bytes);
    EXPECT_EQ(settings.values.size(), c.want) << c.name;
  }
}

}  // namespace
}  // namespace plat::host
