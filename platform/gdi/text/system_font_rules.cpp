#include "system_font_rules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace plat::text {
namespace {

// The conf.d files of fontconfig and of Debian's font packages that only
// shape the rendering fontconfig would describe: hinting, anti-aliasing, the
// LCD filter, sub-pixel order, bitmap fonts and synthetic styles. Parsing
// them is most of the start-up cost of the system's configuration. Anything
// not named here may change which face is chosen (a distribution's default
// families, an administrator's drop-in, a font directory) and is loaded.
constexpr std::string_view kRenderingOnly[] = {
    "10-autohint.conf",
    "10-hinting-full.conf",
    "10-hinting-medium.conf",
    "10-hinting-none.conf",
    "10-hinting-slight.conf",
    "10-no-antialias.conf",
    "10-no-sub-pixel.conf",
    "10-scale-bitmap-fonts.conf",
    "10-sub-pixel-bgr.conf",
    "10-sub-pixel-none.conf",
    "10-sub-pixel-rgb.conf",
    "10-sub-pixel-vbgr.conf",
    "10-sub-pixel-vrgb.conf",
    "10-unhinted.conf",
    "10-yes-antialias.conf",
    "11-lcdfilter-default.conf",
    "11-lcdfilter-legacy.conf",
    "11-lcdfilter-light.conf",
    "11-lcdfilter-none.conf",
    "20-unhint-small-dejavu-lgc-sans-mono.conf",
    "20-unhint-small-dejavu-lgc-sans.conf",
    "20-unhint-small-dejavu-lgc-serif.conf",
    "20-unhint-small-dejavu-sans-mono.conf",
    "20-unhint-small-dejavu-sans.conf",
    "20-unhint-small-dejavu-serif.conf",
    "20-unhint-small-vera.conf",
    "25-unhint-nonlatin.conf",
    "70-force-bitmaps.conf",
    "70-no-bitmaps.conf",
    "70-no-bitmaps-except-emoji.conf",
    "70-no-bitmaps-and-emoji.conf",
    "70-yes-bitmaps.conf",
    "90-synthetic.conf",
};

struct FreeDeleter {
  void operator()(FcChar8* p) const { std::free(p); }
};

bool LoadWhole(FcConfig* config, const FcChar8* file) { return FcConfigParseAndLoad(config, file, FcTrue); }

// The files fontconfig itself would read from a configuration directory:
// names that begin with a digit and end in ".conf", in byte order.
std::vector<std::string> RuleFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    constexpr std::string_view kTail = ".conf";
    if (name.size() <= kTail.size() || name.front() < '0' || name.front() > '9') continue;
    if (!name.ends_with(kTail)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

bool LoadFontRules(FcConfig* config, const std::string& mainFile) {
  const auto* file = reinterpret_cast<const FcChar8*>(mainFile.c_str());
  const std::optional<std::string> read = ReadText(mainFile);
  std::string text = read.value_or(std::string());
  // The main file names the directories and includes conf.d, the bulk of the
  // parsing; that one include is replaced by an include of each file of it
  // that is kept. A file of another shape is loaded whole.
  constexpr std::string_view kConfD = ">conf.d</include>";
  const std::size_t end = text.find(kConfD);
  const std::size_t begin = end == std::string::npos ? end : text.rfind("<include", end);
  if (!read || begin == std::string::npos) return LoadWhole(config, file);
  const std::filesystem::path confD = std::filesystem::path(mainFile).parent_path() / "conf.d";
  std::string kept;
  for (const std::string& name : RuleFiles(confD)) {
    if (std::ranges::find(kRenderingOnly, name) != std::end(kRenderingOnly)) continue;
    kept += "<include ignore_missing=\"yes\">" + XmlEscaped((confD / name).string()) + "</include>";
  }
  text.replace(begin, end + kConfD.size() - begin, kept);
  return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
}

// The whole of a file; nullopt when it cannot be read. Read without a
// stream, whose locale the program would otherwise set up for this alone.
std::optional<std::string> ReadText(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fd);
  if (n != 0) return std::nullopt;
  return text;
}

bool LoadSystemFontRules(FcConfig* config) {
  if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return LoadWhole(config, nullptr);
  const std::unique_ptr<FcChar8, FreeDeleter> file(FcConfigGetFilename(config, nullptr));
  if (!file) return LoadWhole(config, nullptr);
  return LoadFontRules(config, reinterpret_cast<const char*>(file.get()));
}

}  // namespace plat::text
