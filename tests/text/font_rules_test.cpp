// Which of a configuration's conf.d files are loaded: everything that can
// change the face chosen, so a file we do not know is kept, and not the
// files known to describe only rendering.
#include <gtest/gtest.h>

#include <string>

#include "font_tree.h"

namespace {

using text_test::FontTree;
using text_test::StrongAlias;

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
