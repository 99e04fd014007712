// A system fontconfig configuration of a test's own, in a temporary
// directory: a main file, conf.d and font directories of links to installed
// faces.
#pragma once

#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "gdi/text/system_font_rules.h"

namespace text_test {

namespace fs = std::filesystem;

// Write puts this before each body, so a body starts inside the fontconfig element and needs no
// prolog of its own.
inline constexpr const char* kHead = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n";

// Neither name is escaped, so a family with an ampersand must be passed in its XML form. Prefer
// puts `preferred` ahead of `family`; with a weak binding fontconfig would compare the language
// before it.
inline std::string StrongAlias(const std::string& family, const std::string& preferred) {
  return "<alias binding=\"strong\"><family>" + family + "</family><prefer><family>" + preferred +
         "</family></prefer></alias>";
}

// Shaped as Debian's: a main file that names a font directory and includes
// conf.d.
class FontTree {
 public:
  FontTree() {
    std::string pattern = (fs::temp_directory_path() / "spinora-rules-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string's own buffer. On failure root_ stays empty and
    // ok_ false, so the destructor has nothing to remove.
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    std::error_code error;
    fs::create_directories(root_ / "fonts", error);
    // fonts.conf below leaves this directory out, so the Mono face is found only if a rule names
    // it, with the ampersand escaped.
    fs::create_directories(root_ / "more fonts & co", error);
    fs::create_directories(root_ / "conf.d", error);
    fs::create_symlink(dejavu / "DejaVuSans.ttf", root_ / "fonts" / "DejaVuSans.ttf", error);
    fs::create_symlink(dejavu / "DejaVuSerif.ttf", root_ / "fonts" / "DejaVuSerif.ttf", error);
    fs::create_symlink(dejavu / "DejaVuSansMono.ttf", root_ / "more fonts & co" / "DejaVuSansMono.ttf", error);
    // The cache lies inside the tree, so it goes when the tree is removed.
    ok_ = !error && Write("fonts.conf", "<dir>" + (root_ / "fonts").string() + "</dir><cachedir>" +
                                             (root_ / "cache").string() +
                                             "</cachedir><include ignore_missing=\"yes\">conf.d</include>");
  }
  ~FontTree() {
    std::error_code ignored;
    // remove_all deletes the links themselves, not the installed faces they point to.
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool Ok() const { return ok_; }
  std::string MainFile() const { return (root_ / "fonts.conf").string(); }
  fs::path Root() const { return root_; }

  bool Write(const std::string& name, const std::string& body) {
    std::ofstream file(root_ / name);
    file << kHead << "<fontconfig>" << body << "</fontconfig>\n";
    // Flushing first brings a failed write to light here and not unnoticed in the stream's
    // destructor.
    return static_cast<bool>(file.flush());
  }

  // The family fontconfig picks for `family` under these rules.
  std::string Match(const std::string& family) const {
    // A configuration of its own, so the process's current one is neither used nor changed.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), FcConfigDestroy);
    if (!plat::text::LoadFontRules(config.get(), MainFile()) || !FcConfigBuildFonts(config.get())) return "(failed)";
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontMatch expects both substitutions to have been made, the rules before the defaults.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config.get(), pattern.get(), &result), FcPatternDestroy);
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch) return "(none)";
    // `name` points into `match`, so the text is copied out before the pattern is destroyed.
    return reinterpret_cast<const char*>(name);
  }

 private:
  fs::path root_;
  bool ok_ = false;
};

}  // namespace text_test
