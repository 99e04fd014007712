// Parsing classic and extended dialog templates.
#include <gtest/gtest.h>

#include <functional>

#include "damage_cases.h"
#include "win/window_styles.h"

namespace {

using restest::ByteBuilder;
using restest::Damage;
using restest::Put16;

// An extended template with a menu ordinal, a class name, a font and three
// items that exercise the alignment rules and creation data.
ByteBuilder ExtendedTemplate() {
  // The damage cases further down write at fixed offsets into these bytes, so changing the length
  // of a string or the order of the fields here means working out those offsets again. The fixed
  // part ends at byte 26, the menu ordinal at 30, and the 13-letter class name with its terminator
  // at 58.
  ByteBuilder b;
  // The extended style comes before the style here, and the classic format has the two the other
  // way round. DS_SETFONT announces the font block that follows the title.
  b.U16(1).U16(0xFFFF).U32(77).U32(WS_EX_APPWINDOW).U32(WS_POPUP | DS_SETFONT).U16(3);
  b.I16(-5).I16(6).I16(200).I16(100);
  b.Ordinal(300).Str("MyDialogClass").Str("Title");
  b.U16(9).U16(700).U8(1).U8(204).Str("Face");
  // Item 1: string class, ordinal title, three bytes of creation data.
  b.AlignTo4();
  b.U32(5).U32(WS_EX_CLIENTEDGE).U32(WS_CHILD | WS_VISIBLE).I16(1).I16(2).I16(30).I16(40).U32(0xFFFFFFFF);
  // The three data bytes end the item at 135, so one byte of padding is needed before the next
  // item at 136.
  b.Str("Custom").Ordinal(130).U16(3).U8(0xA).U8(0xB).U8(0xC);
  // Item 2 must start on the next DWORD from the template's start.
  b.AlignTo4();
  b.U32(0).U32(0).U32(WS_CHILD | BS_PUSHBUTTON).I16(-1).I16(-2).I16(24).I16(15).U32(1001);
  // This item ends at 172, already a multiple of four, so the alignment after it adds nothing.
  b.Ordinal(0x80).Str("17").U16(0);
  // Item 3: empty title.
  b.AlignTo4();
  // The id 70000 does not fit in 16 bits, so it survives only if the id of an extended item is
  // read as a DWORD.
  b.U32(0).U32(0).U32(WS_CHILD).I16(0).I16(0).I16(1).I16(1).U32(70000);
  // One zero word stands for the missing title and the next is the creation data count. That count
  // ends the template at byte 204, so losing a single byte damages it.
  b.Ordinal(0x82).U16(0).U16(0);
  return b;
}

TEST(ParseDialogTemplate, ReadsAnExtendedTemplateWithFontAndItems) {
  const ByteBuilder data = ExtendedTemplate();
  const auto t = plat::res::ParseDialogTemplate(data.span());
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->helpId, 77u);
  EXPECT_EQ(t->exStyle, DWORD{WS_EX_APPWINDOW});
  EXPECT_EQ(t->style, DWORD{WS_POPUP | DS_SETFONT});
  EXPECT_EQ(t->x, -5);
  EXPECT_EQ(t->cy, 100);
  EXPECT_TRUE(t->menu.isOrdinal);
  EXPECT_EQ(t->menu.ordinal, 300);
  EXPECT_EQ(t->windowClass.name, L"MyDialogClass");
  EXPECT_EQ(t->title, L"Title");
  EXPECT_TRUE(t->hasFont);
  EXPECT_EQ(t->pointSize, 9);
  EXPECT_EQ(t->weight, 700);
  EXPECT_EQ(t->italic, 1);
  EXPECT_EQ(t->charset, 204);
  EXPECT_EQ(t->typeface, L"Face");
  ASSERT_EQ(t->items.size(), 3u);

  const auto& custom = t->items[0];
  EXPECT_EQ(custom.helpId, 5u);
  EXPECT_EQ(custom.exStyle, DWORD{WS_EX_CLIENTEDGE});
  EXPECT_EQ(custom.id, 0xFFFFFFFFu);
  EXPECT_EQ(custom.windowClass.name, L"Custom");
  EXPECT_TRUE(custom.title.isOrdinal);
  EXPECT_EQ(custom.title.ordinal, 130);
  EXPECT_EQ(custom.creationData, (std::vector<std::uint8_t>{0xA, 0xB, 0xC}));

  const auto& button = t->items[1];
  EXPECT_EQ(button.x, -1);
  EXPECT_EQ(button.y, -2);
  EXPECT_EQ(button.id, 1001u);
  EXPECT_EQ(button.windowClass.ordinal, 0x80);
  EXPECT_EQ(button.title.name, L"17");
  EXPECT_TRUE(button.creationData.empty());

  EXPECT_EQ(t->items[2].id, 70000u);
  EXPECT_TRUE(t->items[2].title.none);
}

TEST(ParseDialogTemplate, ReadsAClassicTemplateWithSignExtendedIds) {
  ByteBuilder b;
  b.U32(WS_POPUP | DS_SETFONT).U32(WS_EX_TOPMOST).U16(2).I16(10).I16(20).I16(30).I16(40);
  b.U16(0).U16(0).Str("Old");
  b.U16(8).Str("MS Shell Dlg");  // classic font block: size and face only
  b.AlignTo4();
  // A classic id is only 16 bits wide. 0xFFFF has to come back as 0xFFFFFFFF, the same value the
  // extended template stores for its first item, while 1000 is positive as a signed word and stays
  // 1000.
  b.U32(WS_CHILD | SS_LEFT).U32(0).I16(1).I16(2).I16(3).I16(4).U16(0xFFFF);
  b.Ordinal(0x82).Str("Label").U16(2).U8(7).U8(8);
  b.AlignTo4();
  b.U32(WS_CHILD).U32(0).I16(0).I16(0).I16(0).I16(0).U16(1000);
  b.Str("EDIT").U16(0).U16(0);
  const auto t = plat::res::ParseDialogTemplate(b.span());
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->extended);
  EXPECT_EQ(t->style, DWORD{WS_POPUP | DS_SETFONT});
  EXPECT_EQ(t->exStyle, DWORD{WS_EX_TOPMOST});
  EXPECT_TRUE(t->menu.none);
  EXPECT_EQ(t->title, L"Old");
  EXPECT_TRUE(t->hasFont);
  EXPECT_EQ(t->pointSize, 8);
  // The classic font block has no weight, so the field keeps 0.
  EXPECT_EQ(t->weight, 0);
  EXPECT_EQ(t->typeface, L"MS Shell Dlg");
  ASSERT_EQ(t->items.size(), 2u);
  EXPECT_EQ(t->items[0].id, 0xFFFFFFFFu);
  EXPECT_EQ(t->items[0].title.name, L"Label");
  EXPECT_EQ(t->items[0].creationData, (std::vector<std::uint8_t>{7, 8}));
  EXPECT_EQ(t->items[1].id, 1000u);
  EXPECT_EQ(t->items[1].windowClass.name, L"EDIT");
}

TEST(ParseDialogTemplate, HasNoFontBlockWithoutSetFont) {
  ByteBuilder b;
  // The style lacks DS_SETFONT and the data stops right after the empty title, so a parser that
  // read a font block anyway would run past the end.
  b.U16(1).U16(0xFFFF).U32(0).U32(0).U32(WS_POPUP).U16(0).I16(0).I16(0).I16(10).I16(10);
  b.U16(0).U16(0).Str("");
  const auto t = plat::res::ParseDialogTemplate(b.span());
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->hasFont);
  EXPECT_TRUE(t->title.empty());
  EXPECT_TRUE(t->items.empty());
}

class ParseDialogTemplateRejects : public testing::TestWithParam<Damage> {};

TEST_P(ParseDialogTemplateRejects, DamagedTemplate) {
  // Each case damages a fresh template, and the parser must then return no value at all, not a
  // partly filled template.
  ByteBuilder b = ExtendedTemplate();
  GetParam().apply(b);
  EXPECT_FALSE(plat::res::ParseDialogTemplate(b.span()).has_value());
}

// Offsets in ExtendedTemplate(): the item count at 16, the title from 58
// to 70, the typeface from 76 to 86; the first item at 88 with its creation
// data count at 130.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDialogTemplateRejects,
    testing::Values(Damage{"empty", [](ByteBuilder& b) { b.bytes.clear(); }},
                    Damage{"truncated fixed header", [](ByteBuilder& b) { b.bytes.resize(20); }},
                    Damage{"version 2", [](ByteBuilder& b) { Put16(b, 0, 2); }},
                    Damage{"more items than the data holds", [](ByteBuilder& b) { Put16(b, 16, 4); }},
                    Damage{"largest item count", [](ByteBuilder& b) { Put16(b, 16, 0xFFFF); }},
                    Damage{"title without terminator",
                           [](ByteBuilder& b) {
                             // Four characters of 0x7878 are left from offset 58 and the data ends
                             // without a zero word, so the search for the terminator has to stop
                             // at the end of the data.
                             b.bytes.resize(66);
                             std::fill(b.bytes.begin() + 58, b.bytes.end(), 'x');
                           }},
                    Damage{"typeface cut", [](ByteBuilder& b) { b.bytes.resize(84); }},
                    Damage{"item cut inside its fixed fields", [](ByteBuilder& b) { b.bytes.resize(100); }},
                    Damage{"creation data past the end", [](ByteBuilder& b) { Put16(b, 130, 0xFFFF); }},
                    Damage{"last item cut", [](ByteBuilder& b) { b.bytes.pop_back(); }}),
    restest::DamageName);

}  // namespace
