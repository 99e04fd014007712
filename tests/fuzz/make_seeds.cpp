// Writes the fuzz targets' seeds: pieces of the program's compiled resources
// and small inputs of the formats those do not show.
//
//   make_fuzz_seeds CORPUS_DIR
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "byte_builder.h"
#include "program_resources.h"

namespace {

using plat::res::Bytes;
using plat::res::NameOrOrdinal;
using restest::ByteBuilder;

// Write() puts its files here, so main sets it before each group of seeds.
std::string g_dir;
// Once false it stays false: a failure doesn't stop the run, and main turns it into the exit
// status at the end.
bool g_ok = true;

// The directory must already exist, since an ofstream creates none; a failed open leaves the
// stream bad, so the test after the write catches it too.
void Write(const std::string& name, Bytes data) {
  std::ofstream out(g_dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  g_ok = g_ok && static_cast<bool>(out);
}

// A missing resource gives empty bytes, so callers must cope with a length of zero.
Bytes Program(WORD type, WORD name) {
  const auto data = plat::res::FindResourceData(spinora::InstallProgramResources(), NameOrOrdinal::Ordinal(type),
                                                NameOrOrdinal::Ordinal(name));
  if (!data) {
    std::fprintf(stderr, "resource %u/%u missing\n", type, name);
    g_ok = false;
  }
  return data.value_or(Bytes{});
}

// The group resource and the image of its only entry, in the icon target's
// input form.
ByteBuilder IconInput(Bytes group, Bytes image) {
  ByteBuilder b;
  b.U16(static_cast<std::uint16_t>(group.size())).Append(group).Append(image);
  return b;
}

// Gives 0 when the group does not parse.
WORD FirstIconId(WORD group) {
  const auto entries = plat::res::ParseIconGroup(Program(14, group));
  return entries ? entries->front().id : 0;
}

std::vector<std::uint8_t> SmallPng() {
  std::vector<std::uint8_t> rgba(4 * 4 * 4);
  // 37 is odd, so the 64 bytes all differ modulo 256 (i = 7 gives 259, stored as 3), alpha
  // included.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size needed; the second call writes the image and
  // sets `size` to the bytes used.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) g_ok = false;
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const WORD markerIcon = FirstIconId(143), appIcon = FirstIconId(127);

  // .res files: the program's small resources, and string names.
  g_dir = root + "/res_file";
  ByteBuilder pieces = restest::ResFileHeader();
  restest::AddResEntry(pieces, 5, 102, Program(5, 102));
  restest::AddResEntry(pieces, 24, 1, Program(24, 1));
  restest::AddResEntry(pieces, 14, 143, Program(14, 143));
  restest::AddResEntry(pieces, 3, markerIcon, Program(3, markerIcon));
  Write("program-pieces.res", pieces.span());
  ByteBuilder named = restest::ResFileHeader();
  named.U32(3).U32(48).Str("TYPE").Str("NAME").AlignTo4().U32(0).U16(0x1030).U16(0x0407).U32(0).U32(0);
  named.U8(1).U8(2).U8(3).AlignTo4();
  Write("string-names.res", named.span());

  // DIBs: the marker's image read as a plain bitmap, two rows of the
  // picture, and the indexed and bit-field formats.
  g_dir = root + "/dib";
  Write("marker-image.dib", Program(3, markerIcon));
  const Bytes picture = Program(2, 130);
  ByteBuilder strip;
  // At most 40 + 3720 = 3760 bytes; the min keeps first() within a shorter or missing picture.
  strip.Append(picture.first(std::min<std::size_t>(picture.size(), 40 + 2 * 1860)));
  // Bytes 8 to 11 hold the header's little-endian height, which must say 2 to agree with the rows
  // kept.
  if (strip.size() >= 12) strip.bytes[8] = 2, strip.bytes[9] = strip.bytes[10] = strip.bytes[11] = 0;
  Write("picture-strip.dib", strip.span());
  ByteBuilder mono = restest::InfoHeader(9, -2, 1);
  // Two palette colours, then one 4-byte row each: nine 1-bit pixels spill into a second byte, and
  // rows are padded to four.
  mono.U32(0x000000).U32(0xFFFFFF).U32(0x0080FF01).U32(0x00807F02);
  Write("mono-top-down.dib", mono.span());
  ByteBuilder nibbles = restest::InfoHeader(3, 2, 4, 0, 3);
  // Three colours, then two rows whose indices stay below 3: 0x120 is stored as 20 01, which reads
  // as pixels 2, 0, 0.
  nibbles.U32(0xFF0000).U32(0x00FF00).U32(0x0000FF).U32(0x00000120).U32(0x00000012);
  Write("indexed-4bit.dib", nibbles.span());
  ByteBuilder bitfields = restest::InfoHeader(2, 1, 32, 3);
  // Compression 3 puts the red, green and blue masks before the pixels; the pixels' top bytes, 80
  // and FF, lie outside all three.
  bitfields.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0x80102030).U32(0xFF405060);
  Write("bitfields.dib", bitfields.span());

  // Icon groups with their images: both of the program's, and a PNG image.
  g_dir = root + "/icon";
  Write("marker.bin", IconInput(Program(14, 143), Program(3, markerIcon)).span());
  Write("app-icon.bin", IconInput(Program(14, 127), Program(3, appIcon)).span());
  const auto png = SmallPng();
  ByteBuilder pngGroup;
  // The icon target pairs images with entries by position, so the closing id of 1 is not looked
  // up.
  pngGroup.U16(0).U16(1).U16(1).U8(4).U8(4).U8(0).U8(0).U16(1).U16(32).U32(static_cast<std::uint32_t>(png.size())).U16(1);
  Write("png-image.bin", IconInput(pngGroup.span(), png).span());

  // Dialog templates: the table window's, and a classic one.
  g_dir = root + "/dialog";
  Write("table-window.dlg", Program(5, 102));
  ByteBuilder classic;
  // The style has the 0x40 bit (DS_SETFONT), so a point size and a face name must follow the
  // title; the 2 counts the controls below.
  classic.U32(0x80C800C0).U32(0).U16(2).I16(0).I16(0).I16(100).I16(50).U16(0).Str("CLASS").Str("Classic");
  classic.U16(8).Str("MS Shell Dlg").AlignTo4();
  classic.U32(0x50010000).U32(0).I16(5).I16(5).I16(40).I16(14).U16(1).Ordinal(0x80).Str("OK").U16(0).AlignTo4();
  // Unlike the button, this control names its class by string and its title by ordinal, and it
  // carries creation data.
  classic.U32(0x50000000).U32(0).I16(5).I16(25).I16(40).I16(14).U16(0xFFFF).Str("Static").Ordinal(3).U16(2).U16(9);
  Write("classic.dlg", classic.span());

  if (!g_ok) {
    std::fprintf(stderr, "%s: could not write every seed\n", argv[0]);
    return 1;
  }
  return 0;
}
