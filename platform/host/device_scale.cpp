#include "host/device_scale.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace plat::host {

namespace {

// A whole string read as a finite number; leading and trailing blanks allowed.
std::optional<double> ParseNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Far beyond any screen: such a value is a typo, not a wish to be clamped.
constexpr double kLargestSensible = 16.0;

std::optional<double> ParseScale(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value <= 0 || *value > kLargestSensible) return std::nullopt;
  return value;
}

// GTK draws its windows at the whole Gdk/WindowScalingFactor and their text
// at Xft/DPI, which owners publish already multiplied by that factor (the
// unscaled DPI is Xft/DPI over the factor). This window is laid out from its
// font in dialog units, so it takes one factor for both, its text's: Xft/DPI
// over 96 (in 1024ths). A desktop at 200% (factor 2, 192 DPI) and one at 100%
// with larger text (factor 1, 120 DPI) thus both enlarge the whole window as
// much as they enlarge GTK's text. Without a usable Xft/DPI (absent, or -1
// for the owner's default) the factor alone decides.
std::optional<double> XSettingsScale(const XSettings& settings) {
  if (const auto dpi = settings.Integer(kXSettingXftDpi); dpi && *dpi > 0) return *dpi / (1024.0 * 96.0);
  if (const auto factor = settings.Integer(kXSettingWindowScale); factor && *factor > 0) return *factor;
  return std::nullopt;
}

std::string Rejected(const char* name, const std::string& value) {
  return std::string(name) + "=" + value + " is not a scale factor; trying the next source";
}

}  // namespace

ScaleChoice ChooseDeviceScale(const ScaleSources& sources) {
  ScaleChoice choice;
  const auto take = [&](double value) {
    choice.factor = ScaleFactor::FromValue(value);
    return choice;
  };
  if (sources.spinoraScale) {
    if (const auto value = ParseScale(*sources.spinoraScale)) return take(*value);
    choice.warnings.push_back(Rejected("SPINORA_SCALE", *sources.spinoraScale));
  }
  if (sources.gdkScale) {
    // GTK takes whole factors here. GDK_DPI_SCALE only sizes GTK's text
    // against its widgets, so GDK_SCALE=2 GDK_DPI_SCALE=0.5 is a window at 2.
    const auto whole = ParseScale(*sources.gdkScale);
    if (whole && *whole == std::floor(*whole)) return take(*whole);
    choice.warnings.push_back(Rejected("GDK_SCALE", *sources.gdkScale));
  }
  if (sources.xsettings) {
    if (const auto scale = XSettingsScale(sources.xsettings())) return take(*scale);
  }
  if (sources.xftDpi) {
    if (const auto text = sources.xftDpi()) {
      if (const auto dpi = ParseNumber(*text); dpi && *dpi > 0) return take(*dpi / 96.0);
    }
  }
  if (sources.outputScale) {
    if (const auto scale = sources.outputScale(); scale && *scale > 0) {
      choice.followsOutputs = true;
      return take(*scale);
    }
  }
  return choice;
}

std::optional<std::string> XftDpiIn(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi:";
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    return std::string(line);
  }
  return std::nullopt;
}

ScaleSources EnvironmentScaleSources() {
  const auto get = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
  ScaleSources sources;
  sources.spinoraScale = get("SPINORA_SCALE");
  sources.gdkScale = get("GDK_SCALE");
  return sources;
}

ScaleFactor DiscoverDeviceScale(const ScaleSources& sources) {
  const ScaleChoice choice = ChooseDeviceScale(sources);
  for (const std::string& warning : choice.warnings) {
    std::string line = program_invocation_short_name;
    line.append(": ").append(warning).append("\n");
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  }
  return choice.factor;
}

}  // namespace plat::host
