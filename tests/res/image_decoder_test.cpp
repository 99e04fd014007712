// Decoding bitmaps, icon images and icon directories.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>

#include "damage_cases.h"

namespace {

using plat::res::Bytes;
using plat::res::Image;
using restest::ByteBuilder;
using restest::Damage;
using restest::DamageName;
using restest::Put16;
using restest::Put32;
using restest::InfoHeader;

// Three colours in a 3 x 2 image, rows top to bottom.
const std::vector<std::uint32_t> kRgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};

// Drops the top byte of each pixel, so a test can compare colours without fixing what alpha the
// decoder gives.
std::vector<std::uint32_t> Rgb(const Image& image) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t p : image.pixels) out.push_back(p & 0xFFFFFF);
  return out;
}

// A DIB of the 3 x 2 test image at the given depth. Indexed depths get a
// palette whose entry i is kRgb[i]; the pixel at position i uses index i.
ByteBuilder TestDib(int bitCount, bool topDown) {
  const int w = 3, h = 2;
  // One-bit images get two palette entries, the other indexed depths get six, one for each pixel,
  // and direct colour gets none.
  const std::uint32_t entries = bitCount <= 8 ? (bitCount == 1 ? 2 : 6) : 0;
  // A negative height marks rows stored top to bottom. The last argument is the number of colours
  // used: the one-bit case leaves it at 0 although two entries follow, so the decoder has to take
  // the full palette of that depth.
  ByteBuilder b = InfoHeader(w, topDown ? -h : h, bitCount, 0, bitCount == 4 || bitCount == 8 ? 6 : 0);
  for (std::uint32_t i = 0; i < entries; ++i) b.U32(kRgb[i] | 0xAB000000);  // reserved byte is not alpha
  for (int row = 0; row < h; ++row) {
    // The row variable counts rows in storage order and y is the row of the picture. Bottom-up,
    // row 0 of the data is y = 1, the lower row of the picture.
    const int y = topDown ? row : h - 1 - row;
    ByteBuilder line;
    if (bitCount == 1) {
      // Pixel i takes index i % 2.
      std::uint8_t bits = 0;
      // The leftmost pixel goes into the highest bit. The top row has indices 0, 1, 0 and gives
      // 0x40; the lower row has 1, 0, 1 and gives 0xA0.
      for (int x = 0; x < w; ++x) bits |= static_cast<std::uint8_t>(((y * w + x) % 2) << (7 - x));
      line.U8(bits);
    } else if (bitCount == 4) {
      // Two pixels share a byte with the left one in the high half. The lower row has indices 3, 4
      // and 5 and becomes 0x34 0x50, with the last half byte unused.
      line.U8(static_cast<std::uint8_t>(((y * w) << 4) | (y * w + 1))).U8(static_cast<std::uint8_t>((y * w + 2) << 4));
    } else if (bitCount == 8) {
      for (int x = 0; x < w; ++x) line.U8(static_cast<std::uint8_t>(y * w + x));
    } else {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = kRgb[y * w + x];
        // Direct colour is stored blue first, then green, then red, so 0x123456 is written as 56
        // 34 12.
        line.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF);
        // The fourth byte stays zero in all pixels, which is why the 32-bit cases also expect
        // hasAlpha to be false.
        if (bitCount == 32) line.U8(0);
      }
    }
    // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and are stored
    // in 12. The line is a builder of its own, so the padding counts from the start of the row.
    line.AlignTo4();
    b.Append(line.span());
  }
  return b;
}

struct DibCase {
  int bitCount;
  bool topDown;
};

class DecodeDibFormats : public testing::TestWithParam<DibCase> {};

// The expected pixels are the same for both row orders, so a decoder that ignores the sign of the
// height fails one of them.
TEST_P(DecodeDibFormats, GivesTopDownPixelsThroughThePalette) {
  const DibCase c = GetParam();
  const ByteBuilder dib = TestDib(c.bitCount, c.topDown);
  const auto image = plat::res::DecodeDib(dib.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->bitsPerPixel, c.bitCount);
  EXPECT_FALSE(image->hasAlpha);
  EXPECT_TRUE(image->mask.empty());
  std::vector<std::uint32_t> expected = kRgb;
  // Only indices 0 and 1 exist at one bit, so the pixels alternate between the first two colours
  // instead of running through all six.
  if (c.bitCount == 1) expected = {kRgb[0], kRgb[1], kRgb[0], kRgb[1], kRgb[0], kRgb[1]};
  EXPECT_EQ(image->pixels, expected);  // alpha 0: no alpha in these formats
}

INSTANTIATE_TEST_SUITE_P(Depths, DecodeDibFormats,
                         testing::Values(DibCase{1, false}, DibCase{4, false}, DibCase{8, false}, DibCase{24, false},
                                         DibCase{32, false}, DibCase{1, true}, DibCase{8, true}, DibCase{24, true},
                                         DibCase{32, true}),
                         [](const testing::TestParamInfo<DibCase>& info) {
                           // Gives names such as 4BottomUp and 32TopDown. Test names have to be
                           // unique within the suite and may hold only letters, digits and
                           // underscores.
                           return std::to_string(info.param.bitCount) + (info.param.topDown ? "TopDown" : "BottomUp");
                         });

TEST(DecodeDib, ReadsOneBitRowsMostSignificantBitFirstWithRowPadding) {
  // 10 x 2, bottom-up: the top row is the second in the data.
  ByteBuilder b = InfoHeader(10, 2, 1);
  // Index 0 is black and index 1 white, so a set bit gives a nonzero pixel, and the string below
  // relies on that.
  b.U32(0x000000).U32(0xFFFFFF);
  // Ten pixels need two bytes, and the zero word pads the row to four. Pixel 8 is the top bit of
  // the second byte, so 0b01000000 there is pixel 9.
  b.U8(0b11000000).U8(0b01000000).U16(0);  // bottom row: pixels 0, 1 and 9 white
  b.U8(0b00000001).U8(0b10000000).U16(0);  // top row: pixels 7 and 8 white
  const auto image = plat::res::DecodeDib(b.span());
  ASSERT_TRUE(image.has_value());
  std::string rows;
  for (int i = 0; i < 20; ++i) rows += image->pixels[i] ? '#' : '.';
  EXPECT_EQ(rows, ".......##.##.......#");
}

TEST(DecodeDib, ThirtyTwoBitsKeepsAlphaAndTellsWhetherAnyIsSet) {
  ByteBuilder b = InfoHeader(2, 1, 32);
  // One nonzero alpha is enough to set hasAlpha for the whole image, and the pixel with alpha 0
  // still keeps its colour.
  b.U32(0x80102030).U32(0x00405060);
  const auto image = plat::res::DecodeDib(b.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x80102030, 0x00405060}));
}

TEST(DecodeDib, BitfieldsTakeTheirMasksAfterTheHeaderOrInsideALargerOne) {
  // Masks in an unusual order: red in the low byte, blue in the high one.
  ByteBuilder b = InfoHeader(2, 1, 32, 3);
  b.U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000);
  // 0xAA332211 holds red 0x11, green 0x22 and blue 0x33 under these masks. The 0xAA lies outside
  // all three and must not turn up as alpha.
  b.U32(0xAA332211).U32(0x00000001);
  auto image = plat::res::DecodeDib(b.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x00112233, 0x00010000}));  // no alpha mask: alpha 0
  EXPECT_FALSE(image->hasAlpha);

  // A 56-byte header with 10-bit channels and an alpha mask.
  ByteBuilder v3;
  // The first field is the header size. With 56 bytes the four masks belong to the header itself,
  // so the pixels start right after them and no second set of masks is read.
  v3.U32(56).I32(1).I32(1).U16(1).U16(32).U32(3).U32(0).I32(0).I32(0).U32(0).U32(0);
  v3.U32(0x3FF00000).U32(0x000FFC00).U32(0x000003FF).U32(0xC0000000);
  // Each channel is scaled to eight bits by the width of its mask: red 0x3FF becomes 0xFF, green
  // 0x200 of 0x3FF becomes 0x80, blue 1 becomes 0, and the two alpha bits, both set, become 0xFF.
  v3.U32(0xFFF00000 | (0x200 << 10) | 0x001);  // red max, green half, blue ~0, alpha max
  image = plat::res::DecodeDib(v3.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels.front(), 0xFFFF8000u);
  EXPECT_TRUE(image->hasAlpha);
}

TEST(DecodeDib, SkipsAColourTableOfDirectColourAndBlacksOutIndicesPastThePalette) {
  // A 24-bit image may still list colours. Its two entries take 8 bytes that have to be stepped
  // over; taken as pixel data they would give 0x111111.
  ByteBuilder direct = InfoHeader(1, 1, 24, 0, 2);
  direct.U32(0x111111).U32(0x222222);
  direct.U8(0x30).U8(0x20).U8(0x10).U8(0);
  auto image = plat::res::DecodeDib(direct.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels.front(), 0x102030u);

  ByteBuilder indexed = InfoHeader(2, 1, 8, 0, 2);
  indexed.U32(0x111111).U32(0x222222);
  // Index 200 lies past the two entries. It decodes to black and does not make the whole image
  // fail, unlike the damage in the next suite.
  indexed.U8(1).U8(200).U16(0);
  image = plat::res::DecodeDib(indexed.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x222222, 0}));
}

class DecodeDibRejects : public testing::TestWithParam<Damage> {};

// Starts from a valid 3 x 2 8-bit DIB with six palette entries (40 + 24 +
// 2 x 4 bytes) and damages it.
TEST_P(DecodeDibRejects, DamagedBitmap) {
  ByteBuilder dib = InfoHeader(3, 2, 8, 0, 6);
  // The file's colour array fills the palette here without a marker in the reserved byte.
  for (int i = 0; i < 6; ++i) dib.U32(kRgb[i]);
  // Each value is one stored row: three index bytes and a zero byte of padding.
  dib.U32(0x00020100).U32(0x00050403);
  // Shows that the undamaged bitmap decodes, so the failure below comes from the damage.
  ASSERT_TRUE(plat::res::DecodeDib(dib.span()).has_value());
  GetParam().apply(dib);
  EXPECT_FALSE(plat::res::DecodeDib(dib.span()).has_value());
}

// The offsets are those of the bitmap header: width at 4, height at 8, planes at 12, bit count at
// 14, compression at 16 and colour count at 32. The palette starts at 40 and the pixels at 64.
// With a height of 3 the pixels need 12 bytes where only 8 are left, and cutting at 60 leaves 20
// of the 24 palette bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeDibRejects,
    testing::Values(Damage{"empty", [](ByteBuilder& b) { b.bytes.clear(); }},
                    Damage{"truncated header", [](ByteBuilder& b) { b.bytes.resize(39); }},
                    Damage{"header size below 40", [](ByteBuilder& b) { Put32(b, 0, 12); }},
                    Damage{"header size past the end", [](ByteBuilder& b) { Put32(b, 0, 0xFFFFFFF0); }},
                    Damage{"zero width", [](ByteBuilder& b) { Put32(b, 4, 0); }},
                    Damage{"negative width", [](ByteBuilder& b) { Put32(b, 4, 0xFFFFFFFD); }},
                    Damage{"zero height", [](ByteBuilder& b) { Put32(b, 8, 0); }},
                    Damage{"most negative height", [](ByteBuilder& b) { Put32(b, 8, 0x80000000); }},
                    Damage{"area over the cap", [](ByteBuilder& b) { Put32(b, 4, 16384), Put32(b, 8, 16384); }},
                    Damage{"side over the cap", [](ByteBuilder& b) { Put32(b, 4, 0x7FFFFFFF); }},
                    Damage{"two planes", [](ByteBuilder& b) { Put16(b, 12, 2); }},
                    Damage{"sixteen bits", [](ByteBuilder& b) { Put16(b, 14, 16); }},
                    Damage{"run-length compression", [](ByteBuilder& b) { Put32(b, 16, 1); }},
                    Damage{"bitfields below 32 bits", [](ByteBuilder& b) { Put32(b, 16, 3); }},
                    Damage{"more colours than the depth has", [](ByteBuilder& b) { Put32(b, 32, 257); }},
                    Damage{"colour table past the end", [](ByteBuilder& b) { b.bytes.resize(40 + 20); }},
                    Damage{"pixels one byte short", [](ByteBuilder& b) { b.bytes.pop_back(); }},
                    Damage{"more rows than the data", [](ByteBuilder& b) { Put32(b, 8, 3); }},
                    Damage{"colour count wrapping the table size",
                           [](ByteBuilder& b) {
                             // At 24 bits the colour table is only skipped. 0x40000001 entries of
                             // four bytes wrap to 4 in 32-bit arithmetic, and the 28 bytes that
                             // would then remain are enough for two rows of 12, so the table size
                             // has to be computed without wrapping.
                             Put16(b, 14, 24);
                             Put32(b, 32, 0x40000001);
                           }},
                    Damage{"split red mask", [](ByteBuilder& b) {
                             Put16(b, 14, 32);
                             Put32(b, 16, 3);
                             Put32(b, 32, 0);
                             Put32(b, 40, 0x00FF00FF);  // masks follow the header
                           }}),
    DamageName);

// An icon image: colour rows, then the AND mask, both bottom-up.
ByteBuilder IconDib32(int w, int h, const std::vector<std::uint32_t>& topDownPixels, const std::vector<int>& transparent) {
  // The header gives twice the height of the picture, because it counts the colour rows and the
  // mask rows together.
  ByteBuilder b = InfoHeader(w, 2 * h, 32);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) b.U32(topDownPixels[y * w + x]);
  }
  // Mask rows hold one bit per pixel and are padded to 32 bits: widths from 1 to 32 take 4 bytes,
  // and 33 takes 8.
  const int stride = (w + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      // A set bit marks a transparent pixel. The leftmost pixel has the highest bit, so x = 9 is
      // 0x40 in the second byte.
      if (transparent[y * w + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    b.Append(row);
  }
  return b;
}

TEST(DecodeIconImage, SplitsADoubleHeightDibIntoColourAndMask) {
  // Only the left pixel of the lower row is transparent. Colour rows and mask rows are both stored
  // bottom-up, so a decoder that turned only one of them over would put the mask on the wrong row.
  const ByteBuilder dib = IconDib32(2, 2, {0xFF112233, 0x80445566, 0x00000000, 0xFFFFFFFF}, {0, 0, 1, 0});
  const auto image = plat::res::DecodeIconImage(dib.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->bitsPerPixel, 32);
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF112233, 0x80445566, 0x00000000, 0xFFFFFFFF}));
  EXPECT_EQ(image->mask, (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

TEST(DecodeIconImage, ReadsAMonochromeIconThroughItsPalette) {
  // A height of 4 means two rows of colour and two rows of mask.
  ByteBuilder b = InfoHeader(3, 4, 1);
  b.U32(0x000000).U32(0xFFFFFF);
  // Written as a little-endian DWORD, the bits land in the first byte and the three zero bytes
  // after it pad the row.
  b.U32(0b10100000u).U32(0b01000000u);  // colour rows, bottom-up
  b.U32(0b00100000u).U32(0b10000000u);  // mask rows, bottom-up
  const auto image = plat::res::DecodeIconImage(b.span());
  ASSERT_TRUE(image.has_value());
  EXPECT_FALSE(image->hasAlpha);
  // Compared without alpha, so the test leaves open what alpha a monochrome icon gets. The lower
  // row is stored first as 101 and the upper one as 010, which gives the alternating colours.
  EXPECT_EQ(Rgb(*image), (std::vector<std::uint32_t>{0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF}));
  EXPECT_EQ(image->mask, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 1}));
}

// Packs the pixels into a PNG in memory with libpng's simplified interface. The pixels have to
// fill w x h in the given format without gaps, since a row stride of 0 means tightly packed rows.
std::vector<std::uint8_t> EncodePng(int w, int h, std::uint32_t format, const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the size needed, and the second one writes. The
  // checks are EXPECT because ASSERT works only in functions that return void.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  // The second call sets size to the number of bytes written, so the vector is cut to the real
  // length of the PNG.
  out.resize(size);
  return out;
}

TEST(DecodeIconImage, DecodesPngWithStraightAlphaAndNoMask) {
  // The bytes are in the order red, green, blue, alpha, while the decoded pixel has alpha on top,
  // so 11 22 33 80 becomes 0x80112233. The colour is not multiplied by the alpha.
  const auto png = EncodePng(2, 1, PNG_FORMAT_RGBA, {0x11, 0x22, 0x33, 0x80, 0xFF, 0x00, 0x00, 0x00});
  const auto image = plat::res::DecodeIconImage(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->bitsPerPixel, 32);
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_TRUE(image->mask.empty());
  EXPECT_EQ(image->pixels[0], 0x80112233u);
  // Only the alpha is checked for the fully transparent pixel, and its colour is left open.
  EXPECT_EQ(image->pixels[1] >> 24, 0u);

  // Grey without transparency becomes opaque colour.
  const auto grey = plat::res::DecodeIconImage(EncodePng(1, 1, PNG_FORMAT_GRAY, {0x40}));
  // The grey value 0x40 is repeated in the three channels, and the missing alpha counts as 0xFF.
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->pixels[0], 0xFF404040u);
}

// The checksum of PNG chunks.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The term 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // constant is applied only when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

class DecodeIconImageRejects : public testing::TestWithParam<Damage> {};

TEST_P(DecodeIconImageRejects, DamagedImage) {
  ByteBuilder b;
  // The start of the description decides which image is damaged, so a new case for PNG data must
  // have a name that begins with "png". All others get the 2 x 2 DIB.
  if (std::string(GetParam().what).starts_with("png")) {
    b.bytes = EncodePng(4, 4, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(64, 0x7F));
  } else {
    // The DIB has a 40-byte header, 16 bytes of colour and 8 bytes of mask.
    b = IconDib32(2, 2, {1, 2, 3, 4}, {0, 0, 0, 0});
  }
  ASSERT_TRUE(plat::res::DecodeIconImage(b.span()).has_value());
  GetParam().apply(b);
  EXPECT_FALSE(plat::res::DecodeIconImage(b.span()).has_value());
}

// Dropping 8 bytes removes exactly the two mask rows of the DIB. The height at offset 8 is 4 in
// the valid image; 0xFFFFFFFC is -4. In the PNG the 8-byte signature is followed by the header
// chunk, with width at 16, height at 20 and checksum at 29. Cutting 20 bytes takes the 12-byte end
// chunk and part of the chunk before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeIconImageRejects,
    testing::Values(Damage{"dib without its mask", [](ByteBuilder& b) { b.bytes.resize(b.size() - 8); }},
                    Damage{"dib mask one byte short", [](ByteBuilder& b) { b.bytes.pop_back(); }},
                    Damage{"dib of odd height", [](ByteBuilder& b) { Put32(b, 8, 3); }},
                    Damage{"dib top down", [](ByteBuilder& b) { Put32(b, 8, 0xFFFFFFFC); }},
                    Damage{"png truncated", [](ByteBuilder& b) { b.bytes.resize(b.size() - 20); }},
                    Damage{"png signature only", [](ByteBuilder& b) { b.bytes.resize(8); }},
                    Damage{"png header checksum wrong", [](ByteBuilder& b) { b.bytes[29] ^= 0xFF; }},
                    Damage{"png too large",
                           [](ByteBuilder& b) {
                             // 4096 x 4096 in the header, with its checksum
                             // made right so that only the size is wrong.
                             b.bytes[16] = 0, b.bytes[17] = 0, b.bytes[18] = 0x10, b.bytes[19] = 0;
                             b.bytes[20] = 0, b.bytes[21] = 0, b.bytes[22] = 0x10, b.bytes[23] = 0;
                             // The checksum of a PNG chunk covers its type and its data but not
                             // its length field: 4 + 13 bytes from offset 12.
                             const std::uint32_t crc = Crc32(b.bytes.data() + 12, 17);
                             // PNG numbers are stored with the highest byte first, unlike those
                             // Put32 writes.
                             for (int i = 0; i < 4; ++i) b.bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
                           }}),
    DamageName);

// An icon directory resource: header, then 14-byte entries.
ByteBuilder Group(std::uint16_t type, std::initializer_list<std::array<int, 5>> entries) {
  ByteBuilder b;
  // The count comes from the list, so a directory built here agrees with its data until a case
  // damages it.
  b.U16(0).U16(type).U16(static_cast<std::uint16_t>(entries.size()));
  std::uint16_t id = 1;
  for (const auto& e : entries) {  // width, height, colours, bit count, size
    // Both kinds of entry have 14 bytes but differ in the first four: icons use single bytes for
    // width, height and colours, and cursors use two words and have no colour count.
    if (type == 1) {
      b.U8(static_cast<std::uint8_t>(e[0])).U8(static_cast<std::uint8_t>(e[1])).U8(static_cast<std::uint8_t>(e[2])).U8(0);
    } else {
      // Cursor entries store twice the height, since colour and mask are counted together. A
      // height of 48 is written as 96 and must be read back as 48.
      b.U16(static_cast<std::uint16_t>(e[0])).U16(static_cast<std::uint16_t>(e[1] * 2));
    }
    // The ids run from 1 in list order, so the tests can tell the entries apart by them.
    b.U16(1).U16(static_cast<std::uint16_t>(e[3])).U32(static_cast<std::uint32_t>(e[4])).U16(id++);
  }
  return b;
}

TEST(ParseIconGroup, ReadsPackedEntriesOfIconAndCursorDirectories) {
  // The directory is a temporary that lives until the end of this statement, long enough for the
  // parser to read its bytes.
  const auto icons = plat::res::ParseIconGroup(Group(1, {{32, 32, 0, 32, 4264}, {0, 0, 0, 32, 999}}).span());
  ASSERT_TRUE(icons.has_value());
  ASSERT_EQ(icons->size(), 2u);
  EXPECT_EQ((*icons)[0].width, 32);
  EXPECT_EQ((*icons)[0].bitCount, 32);
  EXPECT_EQ((*icons)[0].bytesInRes, 4264u);
  EXPECT_EQ((*icons)[0].id, 1);
  EXPECT_EQ((*icons)[1].width, 256);  // 0 means 256
  EXPECT_EQ((*icons)[1].height, 256);
  EXPECT_EQ((*icons)[1].id, 2);

  const auto cursors = plat::res::ParseIconGroup(Group(2, {{48, 48, 0, 1, 100}}).span());
  ASSERT_TRUE(cursors.has_value());
  EXPECT_EQ(cursors->front().width, 48);
  EXPECT_EQ(cursors->front().height, 48);
}

class ParseIconGroupRejects : public testing::TestWithParam<Damage> {};

TEST_P(ParseIconGroupRejects, DamagedDirectory) {
  // The directory has 6 bytes of header and two entries of 14, 34 bytes in all. A count of 3 would
  // need 48.
  ByteBuilder b = Group(1, {{32, 32, 0, 32, 4264}, {16, 16, 0, 32, 1128}});
  GetParam().apply(b);
  EXPECT_FALSE(plat::res::ParseIconGroup(b.span()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseIconGroupRejects,
                         testing::Values(Damage{"truncated header", [](ByteBuilder& b) { b.bytes.resize(5); }},
                                         Damage{"reserved not zero", [](ByteBuilder& b) { Put16(b, 0, 1); }},
                                         Damage{"unknown type", [](ByteBuilder& b) { Put16(b, 2, 3); }},
                                         Damage{"no entries", [](ByteBuilder& b) { Put16(b, 4, 0); }},
                                         Damage{"more entries than data", [](ByteBuilder& b) { Put16(b, 4, 3); }},
                                         Damage{"largest count", [](ByteBuilder& b) { Put16(b, 4, 0xFFFF); }},
                                         Damage{"last entry cut", [](ByteBuilder& b) { b.bytes.pop_back(); }}),
                         DamageName);

TEST(ChooseIconEntry, PrefersTheNearestSizeThenLargerThenMoreColours) {
  using E = plat::res::IconGroupEntry;
  // Makes a square entry with no colour count and one plane. The results below are indices into
  // the list, not resource ids.
  auto entry = [](int size, int bits) { return E{size, size, 0, 1, bits, 0, 0}; };
  const std::vector<E> entries = {entry(16, 32), entry(32, 8), entry(32, 32), entry(48, 32), entry(24, 32)};
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 32, 32), 2u);  // exact size, most colours
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 16, 16), 0u);
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 20, 20), 4u);  // 24 and 16 are both 4 away: the larger
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 40, 40), 3u);  // 48 and 32 both 8 away: the larger
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 100, 100), 3u);
  EXPECT_EQ(plat::res::ChooseIconEntry(entries, 0, 0), 3u);  // own size: most colours, then largest

  // The colour depth from the colour count when the bit count is missing.
  const std::vector<E> old = {E{32, 32, 2, 1, 0, 0, 0}, E{32, 32, 16, 1, 0, 0, 0}};
  // Both entries have a bit count of 0, so the one with 16 colours wins over the one with 2.
  EXPECT_EQ(plat::res::ChooseIconEntry(old, 32, 32), 1u);
  // With a single entry the answer is its index, even for a size of 0.
  EXPECT_EQ(plat::res::ChooseIconEntry({entry(25, 32)}, 0, 0), 0u);

  // Extreme values from the data or the caller compare without overflow.
  const std::vector<E> extreme = {E{65535, 32767, 0, 65535, 65535, 0, 0}, entry(32, 32)};
  EXPECT_EQ(plat::res::ChooseIconEntry(extreme, 0, 0), 0u);
  // The distances in width and height are each close to the largest int, and their sum no longer
  // fits in 32 signed bits.
  EXPECT_EQ(plat::res::ChooseIconEntry(extreme, 2147483647, 2147483647), 0u);
  EXPECT_EQ(plat::res::ChooseIconEntry(extreme, 32, 32), 1u);
}

}  // namespace
