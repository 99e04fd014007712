// A fontconfig configuration of a test's own: only the font files it names,
// in a temporary directory that goes with it. FONTCONFIG_FILE=File() makes a
// program see those fonts and no others.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace spinora::testing {

// The files of Debian's fonts-dejavu-core, the fonts of a minimal desktop.
inline std::vector<std::filesystem::path> CoreDejaVuFonts() {
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  return {dir / "DejaVuSans.ttf",     dir / "DejaVuSans-Bold.ttf",     dir / "DejaVuSansMono.ttf",
          dir / "DejaVuSansMono-Bold.ttf", dir / "DejaVuSerif.ttf", dir / "DejaVuSerif-Bold.ttf"};
}

class TempFontConfig {
 public:
  // Ok() is false when a font is missing or the files cannot be written.
  explicit TempFontConfig(const std::vector<std::filesystem::path>& fonts) {
    std::string pattern = (std::filesystem::temp_directory_path() / "spinora-fonts-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    std::error_code error;
    std::filesystem::create_directory(root_ / "fonts", error);
    for (const std::filesystem::path& font : fonts) {
      if (!std::filesystem::exists(font)) return;
      std::filesystem::create_symlink(font, root_ / "fonts" / font.filename(), error);
      if (error) return;
    }
    std::ofstream file(File());
    file << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         << "  <dir>" << (root_ / "fonts").string() << "</dir>\n"
         << "  <cachedir>" << (root_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    ok_ = static_cast<bool>(file.flush());
  }
  ~TempFontConfig() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  TempFontConfig(const TempFontConfig&) = delete;
  TempFontConfig& operator=(const TempFontConfig&) = delete;

  bool Ok() const { return ok_; }
  std::filesystem::path File() const { return root_ / "fonts.conf"; }

 private:
  std::filesystem::path root_;
  bool ok_ = false;
};

}  // namespace spinora::testing
