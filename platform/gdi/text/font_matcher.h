// Chooses installed font files for the program's face names through a
// fontconfig configuration of its own: the system's directories and face rules plus the
// program's face-name mapping, which is built into the executable so that it
// does not depend on the working directory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "font_request.h"

namespace plat::text {

struct FaceFile {
  std::string path;
  int index = 0;        // face index within the file
  std::string family;    // first family name of the face, as "DejaVu Sans"
  std::string fullName;  // as "DejaVu Sans Condensed Bold"
  // The family the face-name mapping asked for when it is not installed and
  // this face stands in for it; empty otherwise.
  std::string missing;
};

class FontChoiceMemo;

class FontMatcher {
 public:
  // Answers from the faces remembered from earlier runs (FontChoiceMemo)
  // while their inputs are unchanged; the system configuration and then the
  // mapping, which so has the last word, are loaded at the first request the
  // memo cannot answer.
  static std::unique_ptr<FontMatcher> Create();
  static std::unique_ptr<FontMatcher> Create(FontChoiceMemo memo);

  ~FontMatcher();
  FontMatcher(const FontMatcher&) = delete;
  FontMatcher& operator=(const FontMatcher&) = delete;

  // The closest installed face; nullopt when fontconfig cannot be set up or
  // no font is installed.
  std::optional<FaceFile> Match(const FontRequest& request);

 private:
  struct Config;
  explicit FontMatcher(std::unique_ptr<FontChoiceMemo> memo);
  bool Load();
  std::unique_ptr<FontChoiceMemo> memo_;
  std::unique_ptr<Config> config_;
};

// The face-name mapping, res/fonts.conf, as built into the program.
std::string_view EmbeddedFontsConf();

}  // namespace plat::text
