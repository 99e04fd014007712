/*
 * Checks the PNG writer and reader from several sides: against each other, against the icon
 * decoder, and against files made directly with libpng. Pixels are compared as 32-bit values with
 * alpha on top, then red, green and blue. The two readers differ for a file without alpha, where
 * ReadPng leaves the top byte 0 and DecodePng sets it to 255. Raw images pass through WriteRaw and
 * EncodeRaw to a file in the fixture's directory before ReadPng sees them.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/png.h"
#include "res/png_decoder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory that is removed with its contents, so tests may reuse file
// names. The process id keeps test programs running at the same time apart.
class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("png_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

plat::Surface Pattern(int width, int height) {
  plat::Surface s = *plat::Surface::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each channel has its own slope, so swapped channels or axes show up. Pixel 1,2 is
      // 0x3428781D. At 5 by 3 every channel stays below 256, but in wide patterns one spills into
      // the next, so those suit only tests that compare no pixels.
      s.Row(y)[x] = (static_cast<std::uint32_t>(x * 50 + y) << 24) | (static_cast<std::uint32_t>(x * 40) << 16) |
                    (static_cast<std::uint32_t>(y * 60) << 8) | static_cast<std::uint32_t>(x * 7 + y * 11);
    }
  }
  return s;
}

TEST_F(PngFile, RoundTripKeepsColourAndAlphaWhenAsked) {
  const plat::Surface source = Pattern(5, 3);
  for (const plat::PngAlpha alpha : {plat::PngAlpha::Drop, plat::PngAlpha::Keep}) {
    const std::string path = Path("round_trip.png");
    ASSERT_TRUE(plat::WritePng(source, path, alpha));
    const std::optional<plat::Surface> back = plat::ReadPng(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 5);
    ASSERT_EQ(back->Height(), 3);
    // Without alpha in the file, the reader gives a top byte of 0 whatever the source held.
    const std::uint32_t mask = alpha == plat::PngAlpha::Keep ? 0xFFFFFFFF : 0x00FFFFFF;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(back->Row(y)[x], source.Row(y)[x] & mask) << x << "," << y;
      }
    }
  }
}

// The file writer and the icon decoder share one pixel layout: what one
// writes the other reads back, opaque where no alpha was written.
TEST_F(PngFile, TheIconDecoderReadsWhatTheWriterWrote) {
  const plat::Surface source = Pattern(5, 3);
  for (const plat::PngAlpha alpha : {plat::PngAlpha::Drop, plat::PngAlpha::Keep}) {
    const std::string path = Path("shared.png");
    ASSERT_TRUE(plat::WritePng(source, path, alpha));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<plat::res::Image> image = plat::res::DecodePng(bytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 5);
    ASSERT_EQ(image->height, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const std::uint32_t pixel = source.Row(y)[x];
        // For the same file without alpha, this decoder must deliver opaque pixels, as an icon
        // with alpha 0 would be invisible.
        EXPECT_EQ(image->pixels[static_cast<std::size_t>(y * 5 + x)],
                  alpha == plat::PngAlpha::Keep ? pixel : (pixel | 0xFF000000))
            << x << "," << y;
      }
    }
  }
}

// Writes a PNG with libpng's own encoder, in forms WritePng never produces.
// The frame that libpng may longjmp out of holds nothing with a destructor.
bool EncodeRaw(std::FILE* file, int width, int height, int colorType, int bitDepth, int interlace,
               const std::vector<png_color>& palette, const std::vector<png_byte>& trns,
               std::vector<png_bytep>& rows) {
  // With no error handlers given, libpng reports a failure by jumping back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Returns 0 on the first pass and is entered again with another value after an error. The file
  // is left open here, as the caller closes it in both cases.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // The order of calls is fixed: the header first, then palette and transparency, which
  // png_write_info puts out before the pixels.
  png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  // Takes whole rows and makes the interlace passes itself, so the rows are the same with and
  // without interlacing.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct RawImage {
  const char* name;
  int width, height, colorType, bitDepth;
  // The bytes as PNG stores them: pixels under 8 bits packed from the high end, 16-bit samples
  // with the high byte first.
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_color> palette;
  std::vector<png_byte> trns;
  std::vector<std::uint32_t> expected;  // row by row
};

// The image is not const because libpng takes pointers to mutable rows. They point into the
// image's own vectors, which must not be resized before the encoding is done.
void WriteRaw(const std::string& path, RawImage& image, int interlace) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::vector<png_bytep> rows;
  for (auto& row : image.rows) rows.push_back(row.data());
  const bool ok = EncodeRaw(file, image.width, image.height, image.colorType, image.bitDepth, interlace,
                            image.palette, image.trns, rows);
  std::fclose(file);
  // Checked only after closing, so that a failed encoding does not leak the file.
  ASSERT_TRUE(ok);
}

TEST_F(PngFile, ReadsGreyPaletteSixteenBitAndTransparency) {
  // Grey 0xA0 starts with the bits 1, 0, 1 and so gives white, black, white. Of 16-bit samples the
  // high byte is kept: 0x1234 becomes 0x12. The palette bytes 0x01 and 0x20 hold the indices 0, 1
  // and 2. Index 0 is fully transparent and still keeps its red.
  std::vector<RawImage> images = {
      {"grey 8-bit", 2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0x00, 0x80}}, {}, {}, {0x00000000, 0x00808080}},
      {"grey 1-bit", 3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}, {}, {}, {0x00FFFFFF, 0x00000000, 0x00FFFFFF}},
      {"grey with alpha", 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x10, 0xFF, 0x20, 0x40}}, {}, {},
       {0xFF101010, 0x40202020}},
      {"rgb 16-bit", 1, 2, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {0xFF, 0xFF, 0, 0, 0x80, 1}},
       {}, {}, {0x0012569A, 0x00FF0080}},
      {"rgba 8-bit", 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{0x11, 0x22, 0x33, 0x44}}, {}, {}, {0x44112233}},
      // Entries past the end of tRNS are opaque.
      {"palette 4-bit with tRNS", 3, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x20}},
       {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}}, {0x00, 0x80}, {0x00FF0000, 0x8000FF00, 0xFF0000FF}},
  };
  for (RawImage& image : images) {
    SCOPED_TRACE(image.name);
    const std::string path = Path("raw.png");
    WriteRaw(path, image, PNG_INTERLACE_NONE);
    const std::optional<plat::Surface> read = plat::ReadPng(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Width(), image.width);
    ASSERT_EQ(read->Height(), image.height);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        EXPECT_EQ(read->Row(y)[x], image.expected[static_cast<std::size_t>(y * image.width + x)]) << x << "," << y;
      }
    }
  }
}

TEST_F(PngFile, ReadsInterlacedImages) {
  // Large enough for every one of the seven interlace passes to hold pixels.
  RawImage image{"rgb interlaced", 9, 9, PNG_COLOR_TYPE_RGB, 8, {}, {}, {}, {}};
  for (int y = 0; y < 9; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < 9; ++x) {
      // Blue numbers the pixels from 0 to 80, so a pixel put in the wrong place by any pass is
      // noticed.
      const png_byte r = static_cast<png_byte>(x * 20), g = static_cast<png_byte>(y * 20),
                     b = static_cast<png_byte>(x + y * 9);
      row.insert(row.end(), {r, g, b});
      image.expected.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
    }
    image.rows.push_back(row);
  }
  const std::string path = Path("interlaced.png");
  WriteRaw(path, image, PNG_INTERLACE_ADAM7);
  const std::optional<plat::Surface> read = plat::ReadPng(path);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Width(), 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(read->Row(y)[x], image.expected[static_cast<std::size_t>(y * 9 + x)]);
  }
}

TEST_F(PngFile, BrokenFilesFailToRead) {
  const std::string good = Path("good.png");
  ASSERT_TRUE(plat::WritePng(Pattern(40, 30), good));
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure that the cuts below fall inside the file, at distinct places.
  ASSERT_GT(bytes.size(), 100u);
  std::string corruptHeader = bytes;
  corruptHeader[20] ^= 0x40;  // a byte of the width in IHDR: its checksum no longer matches

  // The signature takes 8 bytes, and 20 bytes end inside the header chunk. The closing chunk is 12
  // bytes long, so the sixth case has all its pixels and must fail all the same: the reader has to
  // read through to the end.
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"not a png", "GIF89a this is something else entirely"},
      {"signature only", bytes.substr(0, 8)},
      {"cut in the header", bytes.substr(0, 20)},
      {"cut in the pixels", bytes.substr(0, bytes.size() / 2)},
      {"without its end", bytes.substr(0, bytes.size() - 12)},
      {"header checksum wrong", corruptHeader},
  };
  for (const auto& c : cases) {
    const std::string path = Path("broken.png");
    {
      // The inner block closes the stream, so the content is on disk before the file is read.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.content;
    }
    EXPECT_FALSE(plat::ReadPng(path)) << c.name;
  }
  EXPECT_FALSE(plat::ReadPng(Path("missing.png")));
}

TEST_F(PngFile, WriteFailuresAreReported) {
  EXPECT_FALSE(plat::WritePng(Pattern(4, 4), Path("no/such/dir/out.png")));
  const std::string empty = Path("empty.png");
  // Surfaces without pixels can be created, so it is the writer that has to refuse them.
  EXPECT_FALSE(plat::WritePng(*plat::Surface::Create(0, 0), empty));
  EXPECT_FALSE(plat::WritePng(*plat::Surface::Create(5, 0), empty));
  // A refused surface must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(empty));
}

}  // namespace
