#include "system_font_rules.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace plat::text {
namespace {

// Rule files of the system's conf.d that can change the face chosen for a
// request: aliases of face names to metric-compatible families, which
// generic family each installed family belongs to and which installed
// family each generic prefers, and the user's and the administrator's own
// files. Hinting, anti-aliasing, sub-pixel, bitmap and synthetic-style
// rules only shape the rendering fontconfig would describe, which the
// glyph rasteriser sets for itself.
constexpr std::array kKeptRules = {
    "30-metric-aliases.conf", "40-nonlatin.conf", "45-generic.conf", "45-latin.conf", "48-spacing.conf",
    "49-sansserif.conf",      "50-user.conf",     "51-local.conf",   "60-generic.conf", "60-latin.conf",
};

struct FreeDeleter {
  void operator()(FcChar8* p) const { std::free(p); }
};

bool LoadWhole(FcConfig* config) { return FcConfigParseAndLoad(config, nullptr, FcTrue); }

}  // namespace

bool LoadSystemFontRules(FcConfig* config) {
  if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return LoadWhole(config);
  const std::unique_ptr<FcChar8, FreeDeleter> file(FcConfigGetFilename(config, nullptr));
  if (!file) return LoadWhole(config);
  const std::string path(reinterpret_cast<const char*>(file.get()));
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The main file names the directories and includes conf.d, the bulk of
  // the parsing; that one include is replaced by the kept files. A file
  // of another shape is loaded whole.
  constexpr std::string_view kConfD = ">conf.d</include>";
  const std::size_t end = text.find(kConfD);
  const std::size_t begin = end == std::string::npos ? end : text.rfind("<include", end);
  if (!in || begin == std::string::npos) return LoadWhole(config);
  const std::string confD = path.substr(0, path.rfind('/') + 1) + "conf.d/";
  std::string kept;
  for (const char* rule : kKeptRules) kept += "<include ignore_missing=\"yes\">" + confD + rule + "</include>";
  text.replace(begin, end + kConfD.size() - begin, kept);
  return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
}

}  // namespace plat::text
