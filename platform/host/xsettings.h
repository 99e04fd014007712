// The settings an XSETTINGS owner publishes in the _XSETTINGS_SETTINGS
// property of its window, read as GTK reads them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace plat::host {

struct XSettingColour {
  std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const XSettingColour&) const = default;
};

using XSettingValue = std::variant<std::int32_t, std::string, XSettingColour>;

struct XSettings {
  std::uint32_t serial = 0;
  std::map<std::string, XSettingValue, std::less<>> values;

  // The named setting when it is there and an integer.
  std::optional<std::int32_t> Integer(std::string_view name) const;
};

// Names of the settings the device scale is taken from.
inline constexpr std::string_view kXSettingXftDpi = "Xft/DPI";  // 1024ths of a dot per inch
inline constexpr std::string_view kXSettingWindowScale = "Gdk/WindowScalingFactor";

// The property's bytes (format 8, as the server returns them) to its
// settings. A truncated or malformed property, one with a setting of an
// unknown type or a name given twice, gives no settings at all: a half-read
// list could hold values of the wrong setting.
XSettings ParseXSettings(std::span<const std::uint8_t> property);

}  // namespace plat::host
