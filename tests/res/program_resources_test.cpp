// The compiled resource script: the table window's template, the picture,
// the icons and the manifest, read back through the resource module.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "program_resources.h"
#include "resource.h"
#include "windows.h"

namespace {

using plat::res::Bytes;
using plat::res::NameOrOrdinal;

// Looks up a resource by numeric type and name in the program's module. A miss is reported with
// EXPECT, because ASSERT cannot be used in a function that returns a value, and an empty view is
// returned, so the caller's own checks fail next.
Bytes Resource(WORD type, WORD name) {
  const auto data =
      plat::res::FindResourceData(spinora::InstallProgramResources(), NameOrOrdinal::Ordinal(type), NameOrOrdinal::Ordinal(name));
  EXPECT_TRUE(data.has_value()) << "type " << type << " name " << name;
  return data.value_or(Bytes{});
}

// The ordinals that dialog templates use in place of the class names Button and Static.
constexpr WORD kButtonClass = 0x80;
constexpr WORD kStaticClass = 0x82;

// One row of the expected table. A control has a text, an ordinal title or neither; with an empty
// text and a zero ordinal the test expects the item to have no title.
struct ExpectedControl {
  DWORD id;
  WORD windowClass;
  std::wstring text;  // empty with titleOrdinal != 0 for an ordinal title
  WORD titleOrdinal;
  DWORD style;
  short x, y, cx, cy;
};

// The table window's controls in template order.
std::vector<ExpectedControl> ExpectedControls() {
  // The picture has the dialog's own size of 413 x 117. Number 0 stands one column step of 25 left
  // of the first column, on the middle row.
  std::vector<ExpectedControl> controls = {
      {0xFFFFFFFF, kStaticClass, L"", IDB_BACKGROUND, 0x5000000E, 0, 0, 413, 117},
      {IDC_MESSAGE, kStaticClass, L"", 0, 0x50020000, 88, 70, 320, 24},
      {IDC_NUMBER_0, kButtonClass, L"0", 0, 0x50010000, 86, 33, 24, 15},
  };
  // Columns left to right at x = 111, 136, ..., 386; in each column the
  // numbers 3c+1 (bottom row, y 49), 3c+2 (y 33), 3c+3 (top row, y 17).
  const std::array<short, 12> columns = {111, 136, 161, 186, 211, 236, 261, 286, 311, 336, 361, 386};
  const std::array<short, 3> rows = {49, 33, 17};
  for (int n = 1; n <= 36; ++n) {
    // The ids have to be consecutive from IDC_NUMBER_0. For n = 1 the indices are column 0 and row
    // 0, so (111, 49); n = 4 starts the second column at (136, 49); n = 36 gives column 11 and row
    // 2, so (386, 17).
    controls.push_back({static_cast<DWORD>(IDC_NUMBER_0 + n), kButtonClass, std::to_wstring(n), 0, 0x50010000,
                        columns[(n - 1) / 3], rows[(n - 1) % 3], 24, 15});
  }
  return controls;
}

TEST(TableDialogTemplate, HeaderHoldsCaptionSizeStylesAndFont) {
  const auto t = plat::res::ParseDialogTemplate(Resource(5, IDD_TABLE_DIALOG));
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->helpId, 0u);
  // The style is checked as a plain number and then as named flags. The number fixes the value in
  // the template, and the flags show that the constants used by the program add up to it.
  EXPECT_EQ(t->style, 0x90CA00C8u);
  EXPECT_EQ(t->style, DWORD{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                            DS_SETFONT | DS_FIXEDSYS});
  EXPECT_EQ(t->exStyle, DWORD{WS_EX_APPWINDOW});
  EXPECT_EQ(t->x, 0);
  EXPECT_EQ(t->y, 0);
  EXPECT_EQ(t->cx, 413);
  EXPECT_EQ(t->cy, 117);
  EXPECT_TRUE(t->menu.none);
  EXPECT_TRUE(t->windowClass.none);
  EXPECT_EQ(t->title, L"Spinora");
  ASSERT_TRUE(t->hasFont);
  EXPECT_EQ(t->pointSize, 8);
  EXPECT_EQ(t->weight, 0);
  EXPECT_EQ(t->italic, 0);
  EXPECT_EQ(t->charset, 1);
  EXPECT_EQ(t->typeface, L"MS Shell Dlg");
}

TEST(TableDialogTemplate, HoldsExactlyTheThirtyNineControlsInOrder) {
  const auto t = plat::res::ParseDialogTemplate(Resource(5, IDD_TABLE_DIALOG));
  ASSERT_TRUE(t.has_value());
  const auto expected = ExpectedControls();
  // Three controls and the 36 numbers make 39. The counts have to match before the loop, since it
  // indexes both lists.
  ASSERT_EQ(t->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Adds the control's position, counted from 1, to the messages of the checks in this round.
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const plat::res::DialogItem& item = t->items[i];
    const ExpectedControl& e = expected[i];
    EXPECT_EQ(item.id, e.id);
    EXPECT_TRUE(item.windowClass.isOrdinal);
    EXPECT_EQ(item.windowClass.ordinal, e.windowClass);
    // An ordinal title is tested first because its text is empty too, and it would otherwise be
    // taken for a control without a title.
    if (e.titleOrdinal) {
      EXPECT_TRUE(item.title.isOrdinal);
      EXPECT_EQ(item.title.ordinal, e.titleOrdinal);
    } else if (e.text.empty()) {
      EXPECT_TRUE(item.title.none);
    } else {
      EXPECT_FALSE(item.title.isOrdinal);
      EXPECT_EQ(item.title.name, e.text);
    }
    EXPECT_EQ(item.style, e.style);
    EXPECT_EQ(item.x, e.x);
    EXPECT_EQ(item.y, e.y);
    EXPECT_EQ(item.cx, e.cx);
    EXPECT_EQ(item.cy, e.cy);
    EXPECT_EQ(item.helpId, 0u);
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_TRUE(item.creationData.empty());
    // No control may be the default push button. The mask keeps only the type bits of the style,
    // so the visibility and tab stop flags do not matter.
    EXPECT_NE(item.style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
  }
}

// The header is 78 bytes; the first item starts on the next DWORD, at 80,
// with the picture's style 0x5000000E at 88 and its ordinal title 0xFFFF,
// 130 after the Static class ordinal.
TEST(TableDialogTemplate, PictureItemStartsAtOffset80WithOrdinalTitle) {
  const Bytes data = Resource(5, IDD_TABLE_DIALOG);
  // The last word read below is at 110, so 112 bytes are needed.
  ASSERT_GE(data.size(), 112u);
  // Reads a little-endian word. The result is unsigned so that the high half of a DWORD can be
  // shifted by 16 without overflowing a signed int.
  auto word = [&](std::size_t at) { return static_cast<unsigned>(data[at] | (data[at + 1] << 8)); };
  EXPECT_EQ(word(78), 0u);  // alignment padding
  EXPECT_EQ(word(88) | (word(90) << 16), 0x5000000Eu);
  EXPECT_EQ(word(100) | (word(102) << 16), 0xFFFFFFFFu);  // id -1
  EXPECT_EQ(word(104), 0xFFFFu);
  EXPECT_EQ(word(106), 0x82u);
  EXPECT_EQ(word(108), 0xFFFFu);
  EXPECT_EQ(word(110), 130u);
}

TEST(ProgramImages, PictureIs619By190UncompressedAt24Bits) {
  const Bytes dib = Resource(2, IDB_BACKGROUND);
  // 40-byte header, no colour table, rows of 1860 bytes.
  EXPECT_EQ(dib.size(), 353440u);
  ASSERT_GE(dib.size(), 40u);
  EXPECT_EQ(dib[14], 24);  // biBitCount
  EXPECT_EQ(dib[16], 0);   // biCompression BI_RGB
  const auto image = plat::res::DecodeDib(dib);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 619);
  EXPECT_EQ(image->height, 190);
  EXPECT_EQ(image->bitsPerPixel, 24);
}

struct IconCase {
  WORD group;
  int size;
  DWORD imageBytes;
};

class ProgramIcons : public testing::TestWithParam<IconCase> {};

TEST_P(ProgramIcons, HoldOneImageOf32BitsWithAlpha) {
  const IconCase c = GetParam();
  // The group directory names the image by id, and the image itself is a separate resource that is
  // looked up with that id below.
  const auto group = plat::res::ParseIconGroup(Resource(14, c.group));
  ASSERT_TRUE(group.has_value());
  ASSERT_EQ(group->size(), 1u);
  const plat::res::IconGroupEntry& entry = group->front();
  EXPECT_EQ(entry.width, c.size);
  EXPECT_EQ(entry.height, c.size);
  EXPECT_EQ(entry.bitCount, 32);
  // The directory repeats the size of the image resource. The two are stored apart, so each is
  // checked against the expected number.
  EXPECT_EQ(entry.bytesInRes, c.imageBytes);

  const Bytes data = Resource(3, entry.id);
  EXPECT_EQ(data.size(), c.imageBytes);
  const auto image = plat::res::DecodeIconImage(data);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, c.size);
  EXPECT_EQ(image->height, c.size);
  EXPECT_EQ(image->bitsPerPixel, 32);
  EXPECT_TRUE(image->hasAlpha);
  // Transparent surroundings, opaque body and anti-aliased edges; the AND
  // mask agrees with the alpha about what is fully transparent.
  int clear = 0, opaque = 0, partial = 0;
  // The three counters add up comparison results, so each pixel increases exactly one of them.
  for (std::size_t i = 0; i < image->pixels.size(); ++i) {
    const unsigned alpha = image->pixels[i] >> 24;
    clear += alpha == 0;
    opaque += alpha == 255;
    partial += alpha > 0 && alpha < 255;
    EXPECT_EQ(image->mask[i], alpha == 0 ? 1 : 0) << "pixel " << i;
  }
  EXPECT_GT(clear, 0);
  EXPECT_GT(opaque, 0);
  EXPECT_GT(partial, 0);
}

// The sizes are those of a DIB with its mask. For 32 x 32 that is 40 + 4096 + 128 = 4264. For 25 x
// 25 it is 40 + 2500 + 100 = 2640, with each mask row of 25 bits padded to 4 bytes.
INSTANTIATE_TEST_SUITE_P(AppIconAndMarker, ProgramIcons,
                         testing::Values(IconCase{IDR_MAINFRAME, 32, 4264}, IconCase{IDI_MARKER, 25, 2640}));

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is made
// linear before weighting, and the top byte of the pixel is ignored.
double Luminance(std::uint32_t rgb) {
  auto linear = [](unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

// The message is drawn in 0x005A00 straight onto the picture, anywhere in the
// label's rectangle (132,114)-(612,153): every pixel there keeps a contrast
// of at least 4.5:1 with it.
TEST(ProgramImages, LabelAreaKeepsContrastWithDarkGreenText) {
  const auto image = plat::res::DecodeDib(Resource(2, IDB_BACKGROUND));
  ASSERT_TRUE(image.has_value());
  // The text colour comes to about 0.073, so a pixel needs a luminance of about 0.504 to reach
  // 4.5:1.
  const double text = Luminance(0x005A00);
  // Starts above 21, the highest contrast two colours can have, so the first pixel always replaces
  // it.
  double worst = 100;
  // The rectangle is the message control's (88, 70, 320, 24) in dialog units, scaled by 6/4 across
  // and 13/8 down: 320 becomes 480 and 24 becomes 39. If the control moves in the template, these
  // bounds have to follow.
  for (int y = 114; y < 153; ++y) {
    for (int x = 132; x < 612; ++x) {
      // The picture is expected to be the lighter of the two. A pixel darker than the text gives a
      // ratio below 1 and fails as well.
      const double ratio = (Luminance(image->pixels[y * image->width + x]) + 0.05) / (text + 0.05);
      worst = std::min(worst, ratio);
    }
  }
  EXPECT_GE(worst, 4.5);
}

// Finds the value by plain text search, so it works only for double quotes and no spaces around
// the equals sign. The marker for an absent attribute differs from an empty value, so a failed
// check shows which of the two it was.
std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = name + "=\"";
  const auto at = element.find(key);
  if (at == std::string::npos) return "(missing)";
  const auto end = element.find('"', at + key.size());
  return element.substr(at + key.size(), end - at - key.size());
}

// Returns only the start tag of the first element whose tag begins with the name, without its
// content, or an empty string if there is none.
std::string Element(const std::string& xml, const std::string& name) {
  const auto at = xml.find("<" + name);
  if (at == std::string::npos) return {};
  return xml.substr(at, xml.find('>', at) - at + 1);
}

TEST(ProgramManifest, AsksForCommonControls6AsInvokerAndDpiAwareness) {
  const Bytes data = Resource(24, 1);
  const std::string xml(data.begin(), data.end());
  // The search starts at the dependent assembly because a manifest can also have an
  // assemblyIdentity for the program itself. If the tag is absent, find returns npos and substr
  // throws, which fails the test.
  const std::string identity = Element(xml.substr(xml.find("<dependentAssembly")), "assemblyIdentity");
  EXPECT_EQ(Attribute(identity, "type"), "win32");
  EXPECT_EQ(Attribute(identity, "name"), "Microsoft.Windows.Common-Controls");
  EXPECT_EQ(Attribute(identity, "version"), "6.0.0.0");
  EXPECT_EQ(Attribute(identity, "processorArchitecture"), "x86");
  EXPECT_EQ(Attribute(identity, "publicKeyToken"), "6595b64144ccf1df");
  EXPECT_EQ(Attribute(identity, "language"), "*");
  const std::string level = Element(xml, "requestedExecutionLevel");
  EXPECT_EQ(Attribute(level, "level"), "asInvoker");
  EXPECT_EQ(Attribute(level, "uiAccess"), "false");
  const std::string dpi = Element(xml, "dpiAware");
  ASSERT_FALSE(dpi.empty());
  // The value is the element's content, so it is read as the four characters directly after the
  // start tag. White space before it would fail the check.
  EXPECT_EQ(xml.substr(xml.find(dpi) + dpi.size(), 4), "true");
}

// The program's module is the main one, reached through the Windows calls.
TEST(ProgramModule, IsTheMainModuleForTheWindowsCalls) {
  const HINSTANCE module = spinora::InstallProgramResources();
  ASSERT_NE(module, nullptr);
  // A repeated call has to give the same module, since Resource() makes one for each lookup.
  EXPECT_EQ(spinora::InstallProgramResources(), module);
  EXPECT_EQ(GetModuleHandleW(nullptr), module);
  // A null module means the main one here, so the dialog must be found without passing the handle.
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_TABLE_DIALOG), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, SizeofResource(module, found)).size(), Resource(5, IDD_TABLE_DIALOG).size());
  // Equal addresses show that the resource module returns a view of the loaded resource and not a
  // copy.
  EXPECT_EQ(bytes, Resource(5, IDD_TABLE_DIALOG).data());
}

}  // namespace
