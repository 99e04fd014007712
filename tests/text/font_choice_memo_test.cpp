// The faces chosen in one run answer the next only while every input of the
// choice is as it was: each kind of change to the configuration, the fonts,
// the environment or the memo itself sends the next request back to
// fontconfig.
#include "gdi/text/font_choice_memo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "font_tree.h"
#include "gdi/text/font_matcher.h"

namespace {

using plat::text::ChoiceKey;
using plat::text::FaceFile;
using plat::text::FontChoiceMemo;
using plat::text::FontMatcher;
using plat::text::FontRequest;
using text_test::FontTree;
using text_test::StrongAlias;
namespace fs = std::filesystem;

FontRequest Request(const wchar_t* face) {
  FontRequest request;
  request.face = face;
  request.height = -11;
  return request;
}

// A configuration of the test's own with a rule for Tahoma, an included
// file and a font directory that do not exist yet, a face that is a file of
// its own (not a link), and the memo's place beside it. The user's
// configuration directory is in the tree as well, without a file in it.
class Choices {
 public:
  Choices() {
    const fs::path root = tree.Root();
    std::error_code error;
    // Made now: making them later would change the tree's own directory,
    // which is an input of its own.
    for (const char* dir : {"memo", "elsewhere", "xdg/fontconfig"}) fs::create_directories(root / dir, error);
    fs::remove(root / "fonts/DejaVuSans.ttf", error);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/DejaVuSans.ttf", error);
    ok = tree.Ok() && !error &&
         tree.Write("fonts.conf", "<dir>" + (root / "fonts").string() + "</dir><dir>" + (root / "later").string() +
                                      "</dir><cachedir>" + (root / "cache").string() +
                                      "</cachedir><include ignore_missing=\"yes\">conf.d</include>"
                                      "<include ignore_missing=\"yes\">" + (root / "elsewhere/local.conf").string() +
                                      "</include><include ignore_missing=\"yes\" prefix=\"xdg\">"
                                      "fontconfig/fonts.conf</include>") &&
         tree.Write("conf.d/50-sans.conf", StrongAlias("Tahoma", "DejaVu Sans")) &&
         std::ofstream(root / "program") << "one build";
    setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
    place.file = (root / "memo/font-choices").string();
    place.mainFile = tree.MainFile();
    place.identity = "LANG=de_DE.UTF-8";
    place.alsoSeen = {(root / "program").string()};
    place.settle = 0;
  }
  ~Choices() { unsetenv("XDG_CONFIG_HOME"); }

  // The face for `face` as the program asks for it: from the memo if it
  // holds it, else chosen by fontconfig and remembered.
  std::optional<FaceFile> Match(const wchar_t* face) const {
    return FontMatcher::Create(FontChoiceMemo::Open(place))->Match(Request(face));
  }
  std::optional<FaceFile> Remembered(const wchar_t* face) const {
    return FontChoiceMemo::Open(place).Find(ChoiceKey(Request(face)));
  }

  FontTree tree;
  FontChoiceMemo::Place place;
  bool ok = false;
};

bool Append(const fs::path& file, const std::string& text) {
  return static_cast<bool>(std::ofstream(file, std::ios::app) << text);
}

TEST(FontChoices, AChoiceIsRememberedUntilAnyOfItsInputsChanges) {
  struct Case {
    const char* change;
    std::function<bool(Choices&)> make;
  };
  const Case cases[] = {
      {"a drop-in added to conf.d",
       [](Choices& c) { return c.tree.Write("conf.d/60-serif.conf", StrongAlias("Tahoma", "DejaVu Serif")); }},
      {"a rule file written anew",
       [](Choices& c) { return c.tree.Write("conf.d/50-sans.conf", StrongAlias("Tahoma", "DejaVu Serif")); }},
      {"a missing included file created",
       [](Choices& c) { return c.tree.Write("elsewhere/local.conf", StrongAlias("Tahoma", "DejaVu Serif")); }},
      {"a missing file of the user's configuration created",
       [](Choices& c) { return c.tree.Write("xdg/fontconfig/fonts.conf", StrongAlias("Tahoma", "DejaVu Serif")); }},
      {"a font added",
       [](Choices& c) {
         std::error_code error;
         fs::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", c.tree.Root() / "fonts/Serif.ttf",
                            error);
         return !error;
       }},
      {"a missing font directory created", [](Choices& c) { return fs::create_directory(c.tree.Root() / "later"); }},
      {"the chosen face written over in place",
       [](Choices& c) { return Append(c.tree.Root() / "fonts/DejaVuSans.ttf", std::string(4, '\0')); }},
      {"another language",
       [](Choices& c) {
         c.place.identity = "LANG=ja_JP.UTF-8";
         return true;
       }},
      {"another build of the program", [](Choices& c) { return Append(c.tree.Root() / "program", " more"); }},
      {"the memo damaged", [](Choices& c) { return Append(c.place.file, "seen\tF\t1\n"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.change);
    Choices c;
    ASSERT_TRUE(c.ok);
    const std::optional<FaceFile> chosen = c.Match(L"Tahoma");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->family, "DejaVu Sans");
    const std::optional<FaceFile> remembered = c.Remembered(L"Tahoma");
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->path, chosen->path);
    EXPECT_EQ(remembered->fullName, chosen->fullName);

    ASSERT_TRUE(test.make(c));
    EXPECT_FALSE(c.Remembered(L"Tahoma"));
    // Chosen anew from the inputs as they are now, and remembered with them.
    ASSERT_TRUE(c.Match(L"Tahoma"));
    EXPECT_TRUE(c.Remembered(L"Tahoma"));
  }
}

// A program that read the memo before the configuration changed and then
// chooses a face for a new request writes only what the configuration of
// now chose: the choice made from the old one is not carried over.
TEST(FontChoices, ChoicesFromBeforeAChangeAreNotCarriedOver) {
  Choices c;
  ASSERT_TRUE(c.ok);
  ASSERT_TRUE(c.Match(L"Tahoma"));
  const auto running = FontMatcher::Create(FontChoiceMemo::Open(c.place));
  // Read before 50-sans.conf, it puts its face first.
  ASSERT_TRUE(c.tree.Write("conf.d/40-serif.conf", StrongAlias("Tahoma", "DejaVu Serif")));
  ASSERT_TRUE(running->Match(Request(L"Verdana")));
  EXPECT_FALSE(c.Remembered(L"Tahoma"));
  EXPECT_TRUE(c.Remembered(L"Verdana"));
  EXPECT_EQ(c.Match(L"Tahoma")->family, "DejaVu Serif");
}

TEST(FontChoices, NothingIsWrittenWhileAnInputHasJustChanged) {
  Choices c;
  ASSERT_TRUE(c.ok);
  c.place.settle = 3600'000'000'000;
  ASSERT_TRUE(c.Match(L"Tahoma"));
  EXPECT_FALSE(fs::exists(c.place.file));
}

TEST(FontChoices, AConfigurationNamedInTheEnvironmentTurnsTheMemoOff) {
  Choices c;
  ASSERT_TRUE(c.ok);
  setenv("XDG_CACHE_HOME", (c.tree.Root() / "cache home").c_str(), 1);
  EXPECT_TRUE(FontChoiceMemo::ForSystem().On());
  for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    SCOPED_TRACE(variable);
    setenv(variable, c.tree.MainFile().c_str(), 1);
    EXPECT_FALSE(FontChoiceMemo::ForSystem().On());
    unsetenv(variable);
  }
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
