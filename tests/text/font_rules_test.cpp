// Which of a configuration's conf.d files are loaded: everything that can
// change the face chosen, so a file we do not know is kept, and not the
// files known to describe only rendering.
#include "gdi/text/system_font_rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* kHead = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n";

std::string StrongAlias(const std::string& family, const std::string& preferred) {
  return "<alias binding=\"strong\"><family>" + family + "</family><prefer><family>" + preferred +
         "</family></prefer></alias>";
}

// A system configuration of the test's own, shaped as Debian's: a main file
// that names a font directory and includes conf.d.
class FontTree {
 public:
  FontTree() {
    std::string pattern = (fs::temp_directory_path() / "spinora-rules-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    std::error_code error;
    fs::create_directories(root_ / "fonts", error);
    fs::create_directories(root_ / "more fonts & co", error);
    fs::create_directories(root_ / "conf.d", error);
    fs::create_symlink(dejavu / "DejaVuSans.ttf", root_ / "fonts" / "DejaVuSans.ttf", error);
    fs::create_symlink(dejavu / "DejaVuSerif.ttf", root_ / "fonts" / "DejaVuSerif.ttf", error);
    fs::create_symlink(dejavu / "DejaVuSansMono.ttf", root_ / "more fonts & co" / "DejaVuSansMono.ttf", error);
    ok_ = !error && Write("fonts.conf", "<dir>" + (root_ / "fonts").string() + "</dir><cachedir>" +
                                             (root_ / "cache").string() +
                                             "</cachedir><include ignore_missing=\"yes\">conf.d</include>");
  }
  ~FontTree() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool Ok() const { return ok_; }
  std::string MainFile() const { return (root_ / "fonts.conf").string(); }
  fs::path Root() const { return root_; }

  bool Write(const std::string& name, const std::string& body) {
    std::ofstream file(root_ / name);
    file << kHead << "<fontconfig>" << body << "</fontconfig>\n";
    return static_cast<bool>(file.flush());
  }

  // The family fontconfig picks for `family` under these rules.
  std::string Match(const std::string& family) const {
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), FcConfigDestroy);
    if (!plat::text::LoadFontRules(config.get(), MainFile()) || !FcConfigBuildFonts(config.get())) return "(failed)";
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config.get(), pattern.get(), &result), FcPatternDestroy);
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch) return "(none)";
    return reinterpret_cast<const char*>(name);
  }

 private:
  fs::path root_;
  bool ok_ = false;
};

TEST(FontRules, DropInsOfEveryKindAreLoadedInFontconfigsOrder) {
  FontTree tree;
  ASSERT_TRUE(tree.Ok());
  ASSERT_EQ(tree.Match("sans-serif"), "DejaVu Sans");
  ASSERT_EQ(tree.Match("DejaVu Sans Mono"), "DejaVu Sans") << "not yet in the font set";

  // A distribution's default family under a name we do not know; a font
  // directory an administrator declares in conf.d (its path needs escaping
  // in XML); both must be loaded.
  ASSERT_TRUE(tree.Write("conf.d/56-distribution-default-sans.conf",
                         StrongAlias("sans-serif", "DejaVu Serif") + StrongAlias("fantasy", "DejaVu Serif")));
  ASSERT_TRUE(tree.Write("conf.d/09-local-fonts.conf",
                         "<dir>" + (tree.Root() / "more fonts &amp; co").string() + "</dir>"));
  ASSERT_TRUE(tree.Write("conf.d/64-language-selector-prefer.conf",
                         StrongAlias("serif", "DejaVu Sans Mono") + StrongAlias("fantasy", "DejaVu Sans Mono")));
  EXPECT_EQ(tree.Match("sans-serif"), "DejaVu Serif");
  EXPECT_EQ(tree.Match("DejaVu Sans Mono"), "DejaVu Sans Mono");
  EXPECT_EQ(tree.Match("serif"), "DejaVu Sans Mono");
  // Read in name order, 56- puts its preference first.
  EXPECT_EQ(tree.Match("fantasy"), "DejaVu Serif");

  // Names fontconfig itself never reads from a directory stay unread.
  ASSERT_TRUE(tree.Write("conf.d/local.conf", StrongAlias("monospace", "DejaVu Serif")));
  ASSERT_TRUE(tree.Write("conf.d/99-backup.conf.orig", StrongAlias("monospace", "DejaVu Serif")));
  EXPECT_NE(tree.Match("monospace"), "DejaVu Serif");
}

TEST(FontRules, RenderingOnlyFilesAreLeftOutAndTheirNeighboursKept) {
  FontTree tree;
  ASSERT_TRUE(tree.Ok());
  // Files of the rendering-only names, given rules they would never hold
  // so that loading them would show.
  for (const char* name : {"10-hinting-slight.conf", "11-lcdfilter-default.conf", "10-sub-pixel-rgb.conf",
                           "70-no-bitmaps.conf", "90-synthetic.conf"}) {
    ASSERT_TRUE(tree.Write(std::string("conf.d/") + name, StrongAlias("monospace", "DejaVu Serif")));
  }
  // One letter off a known name: unknown, so kept.
  ASSERT_TRUE(tree.Write("conf.d/10-hinting-slighter.conf", StrongAlias("cursive", "DejaVu Serif")));
  EXPECT_EQ(tree.Match("monospace"), "DejaVu Sans");
  EXPECT_EQ(tree.Match("cursive"), "DejaVu Serif");
}

TEST(FontRules, AMainFileWithoutConfDIsLoadedWhole) {
  FontTree tree;
  ASSERT_TRUE(tree.Ok());
  ASSERT_TRUE(tree.Write("fonts.conf", "<dir>" + (tree.Root() / "fonts").string() + "</dir>" +
                                           StrongAlias("sans-serif", "DejaVu Serif")));
  EXPECT_EQ(tree.Match("sans-serif"), "DejaVu Serif");
}

}  // namespace
