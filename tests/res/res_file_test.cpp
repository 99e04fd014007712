// Reading .res files and finding resources in installed modules.
#include <gtest/gtest.h>

#include "damage_cases.h"
#include "windows.h"

namespace {

using plat::res::Bytes;
using plat::res::NameOrOrdinal;
using restest::AddResEntry;
using restest::ByteBuilder;
using restest::Damage;
using restest::Put32;
using restest::ResFileHeader;

const std::vector<std::uint8_t> kBitmapData = {1, 2, 3, 4, 5};
const std::vector<std::uint8_t> kDialogData = {9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<std::uint8_t> kNamedData = {42};

// An entry whose type and name are strings, as the resource compiler
// writes them (upper case).
void AddNamedEntry(ByteBuilder& file, const std::string& type, const std::string& name, Bytes data,
                   std::uint16_t language) {
  // Built apart from the file because the header size is written before the names but depends on
  // their padded length. The names start 8 bytes into the header, so padding them on their own
  // matches padding within an entry that starts on a multiple of four.
  ByteBuilder names;
  names.Str(type).Str(name).AlignTo4();
  // The header size covers the two size fields (8), the padded names and 16 bytes of fixed fields.
  // As terminated UTF-16, MYTYPE and HELLO take 14 + 12 = 26 bytes, padded to 28, which gives 52.
  file.U32(static_cast<std::uint32_t>(data.size())).U32(static_cast<std::uint32_t>(8 + names.size() + 16));
  file.Append(names.span()).U32(0).U16(0x1030).U16(language).U32(0).U32(0);
  file.Append(data).AlignTo4();
}

// Keep the order: the parsing test indexes the entries, the damage cases patch bitmap 130 as the
// first one, and a lookup without a language takes the earlier of the two 102 dialogs.
ByteBuilder SampleFile() {
  ByteBuilder file = ResFileHeader();
  AddResEntry(file, 2, 130, kBitmapData);
  AddResEntry(file, 5, 102, kDialogData, 0x0407);
  AddNamedEntry(file, "MYTYPE", "HELLO", kNamedData, 0x0409);
  AddResEntry(file, 5, 102, kBitmapData, 0x0409);  // the same dialog in another language
  return file;
}

TEST(ParseResFile, ReadsOrdinalAndStringEntriesAndSkipsTheEmptyFirstOne) {
  const ByteBuilder file = SampleFile();
  const auto entries = plat::res::ParseResFile(file.span());
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 4u);
  const auto& bitmap = (*entries)[0];
  EXPECT_TRUE(bitmap.type.isOrdinal);
  EXPECT_EQ(bitmap.type.ordinal, 2);
  EXPECT_EQ(bitmap.name.ordinal, 130);
  EXPECT_EQ(bitmap.language, 0x0409);
  EXPECT_EQ(std::vector<std::uint8_t>(bitmap.data.begin(), bitmap.data.end()), kBitmapData);
  // Data spans point into the file, not into copies.
  EXPECT_GE(bitmap.data.data(), file.bytes.data());
  EXPECT_LT(bitmap.data.data(), file.bytes.data() + file.size());
  EXPECT_EQ((*entries)[1].language, 0x0407);
  const auto& named = (*entries)[2];
  EXPECT_FALSE(named.type.isOrdinal);
  EXPECT_EQ(named.type.name, L"MYTYPE");
  EXPECT_EQ(named.name.name, L"HELLO");
  EXPECT_EQ(named.data.size(), 1u);
}

TEST(ParseResFile, AcceptsAFileWhoseLastDataIsNotPadded) {
  ByteBuilder file = ResFileHeader();
  AddResEntry(file, 2, 1, kBitmapData);
  // The data was padded from five bytes to eight, so the file now ends exactly at the data, at 32
  // + 32 + 5 = 69. A parser that insisted on the rounded-up 72 would refuse it.
  file.bytes.resize(file.size() - 3);  // 5 data bytes, padding dropped
  const auto entries = plat::res::ParseResFile(file.span());
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->front().data.size(), 5u);
}

class ParseResFileRejects : public testing::TestWithParam<Damage> {};

// The entry of bitmap 130 starts at 32, right after the empty entry.
constexpr std::size_t kEntry = 32;

// One damaged entry fails the whole parse, and the intact entries around it are not handed out.
TEST_P(ParseResFileRejects, DamagedFile) {
  ByteBuilder file = SampleFile();
  GetParam().apply(file);
  EXPECT_FALSE(plat::res::ParseResFile(file.span()).has_value());
}

// Offsets within the entry: data size at 0, header size at 4, type at 8, name at 12, data at 32.
// The cuts leave half a header size, part of the fixed fields, or 3 of 5 data bytes. The wrapping
// sizes aim at 32-bit sums: 32 + 0xFFFFFFFC comes out as 28, before the entry, and 0xFFFFFFFF
// rounded up to four becomes 0, so a check of the sum alone would pass. A zeroed type reads as an
// empty string, since an ordinal starts with 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseResFileRejects,
    testing::Values(
        Damage{"truncated inside the sizes", [](ByteBuilder& f) { f.bytes.resize(kEntry + 6); }},
        Damage{"truncated inside the header", [](ByteBuilder& f) { f.bytes.resize(kEntry + 20); }},
        Damage{"truncated inside the data", [](ByteBuilder& f) { f.bytes.resize(kEntry + 32 + 3); }},
        Damage{"header smaller than its fields", [](ByteBuilder& f) { Put32(f, kEntry + 4, 24); }},
        Damage{"header size past the end", [](ByteBuilder& f) { Put32(f, kEntry + 4, 0x7FFFFFF0); }},
        Damage{"header size wrapping around", [](ByteBuilder& f) { Put32(f, kEntry + 4, 0xFFFFFFFC); }},
        Damage{"data size past the end", [](ByteBuilder& f) { Put32(f, kEntry, 0x10000); }},
        Damage{"data size wrapping around", [](ByteBuilder& f) { Put32(f, kEntry, 0xFFFFFFFF); }},
        Damage{"type left empty", [](ByteBuilder& f) { Put32(f, kEntry + 8, 0); }},
        Damage{"name string running past the header",
                   [](ByteBuilder& f) {
                     // Name as a string of non-zero characters up to the
                     // end of the header, with no terminator.
                     for (std::size_t i = kEntry + 12; i < kEntry + 32; ++i) f.bytes[i] = 'A';
                   }},
        Damage{"a stray byte after the last entry", [](ByteBuilder& f) { f.U8(1); }}),
    restest::DamageName);

// A module over the sample file, uninstalled at the end of each test.
class ModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = plat::res::InstallModule(file_.span());
    ASSERT_NE(module_, nullptr);
  }
  // Installed modules outlive a test unless removed. One left behind would still be the main
  // module when the next test expects its own there, or none.
  void TearDown() override { plat::res::UninstallModule(module_); }

  ByteBuilder file_ = SampleFile();
  HINSTANCE module_ = nullptr;
};

TEST_F(ModuleTest, FirstInstalledModuleIsTheMainOne) {
  EXPECT_EQ(plat::res::MainModule(), module_);
  EXPECT_EQ(GetModuleHandleW(nullptr), module_);
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleW(L"user32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});

  ByteBuilder other = SampleFile();
  const HINSTANCE second = plat::res::InstallModule(other.span());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(plat::res::MainModule(), module_);
  plat::res::SetMainModule(second);
  EXPECT_EQ(GetModuleHandleW(nullptr), second);
  plat::res::SetMainModule(reinterpret_cast<HINSTANCE>(0x1234));  // unknown: ignored
  EXPECT_EQ(GetModuleHandleW(nullptr), second);
  // Removing the main module leaves none: module_ is still installed but is not promoted back.
  plat::res::UninstallModule(second);
  EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
}

TEST_F(ModuleTest, FindsLoadsAndLocksResourcesByOrdinalHashNameOrString) {
  const HRSRC byOrdinal = FindResourceW(module_, MAKEINTRESOURCEW(130), RT_BITMAP);
  ASSERT_NE(byOrdinal, nullptr);
  // A null module means the main one, here module_, and "#130" is read as the number 130, so both
  // spellings reach one entry.
  EXPECT_EQ(FindResourceW(nullptr, L"#130", RT_BITMAP), byOrdinal);  // same handle each time
  EXPECT_EQ(SizeofResource(module_, byOrdinal), 5u);
  const HGLOBAL loaded = LoadResource(module_, byOrdinal);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LoadResource(nullptr, byOrdinal), loaded);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5), kBitmapData);
  EXPECT_EQ(FreeResource(loaded), FALSE);

  const HRSRC named = FindResourceW(module_, L"hello", L"MyType");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(SizeofResource(module_, named), 1u);
  EXPECT_EQ(*static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, named))), 42);
}

TEST_F(ModuleTest, FindResourceExMatchesTheLanguageExactlyOrAnyForZero) {
  // FindResourceExW takes the type before the name, the reverse of FindResourceW. The two dialogs
  // differ only in language and data.
  const HRSRC german = FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(102), 0x0407);
  const HRSRC english = FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(102), 0x0409);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(english, nullptr);
  EXPECT_NE(german, english);
  EXPECT_EQ(SizeofResource(module_, german), kDialogData.size());
  EXPECT_EQ(SizeofResource(module_, english), kBitmapData.size());
  // Language 0 takes the first match in file order, the 0x0407 entry with 8 bytes of data.
  EXPECT_EQ(FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(102), 0), german);
  EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(102), RT_DIALOG), german);
  SetLastError(0);
  // An exact language has no fallback: the name is reported missing although dialog 102 exists in
  // two other languages.
  EXPECT_EQ(FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(102), 0x040C), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
}

TEST_F(ModuleTest, ReportsWhatIsMissing) {
  SetLastError(0);
  EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(131), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
  // No entry has the icon type, so the type is blamed, although number 130 exists as a bitmap.
  EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(130), RT_ICON), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_TYPE_NOT_FOUND});
  EXPECT_EQ(FindResourceW(module_, L"#99999", RT_BITMAP), nullptr);  // not an ordinal: a name never stored
  EXPECT_EQ(FindResourceW(module_, nullptr, RT_BITMAP), nullptr);
  EXPECT_FALSE(plat::res::FindResourceData(module_, NameOrOrdinal::Ordinal(2), NameOrOrdinal::Ordinal(131)));
}

TEST_F(ModuleTest, RefusesMadeUpForeignAndStaleHandles) {
  const HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(130), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(module_, found);

  // Made up, or a handle of the wrong kind.
  for (HRSRC bad : {reinterpret_cast<HRSRC>(0x1234), reinterpret_cast<HRSRC>(module_),
                    reinterpret_cast<HRSRC>(loaded), reinterpret_cast<HRSRC>(~std::uintptr_t{0})}) {
    // The module is valid in each round, so the refusal rests on the resource handle alone. Two of
    // the handles are live ones of another kind, so being known is not enough.
    EXPECT_EQ(LoadResource(module_, bad), nullptr);
    EXPECT_EQ(SizeofResource(module_, bad), 0u);
  }
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(found)), nullptr);
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(0x4C000001)), nullptr);
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(found), MAKEINTRESOURCEW(130), RT_BITMAP), nullptr);

  // A resource handle named with another module.
  ByteBuilder otherFile = SampleFile();
  const HINSTANCE other = plat::res::InstallModule(otherFile.span());
  ASSERT_NE(other, nullptr);
  // Both modules hold identical bytes, bitmap 130 included, so only the handle's owner can explain
  // the refusal.
  EXPECT_EQ(LoadResource(other, found), nullptr);
  EXPECT_EQ(SizeofResource(other, found), 0u);

  // Everything of an uninstalled module goes stale.
  const HRSRC otherFound = FindResourceW(other, MAKEINTRESOURCEW(130), RT_BITMAP);
  const HGLOBAL otherLoaded = LoadResource(other, otherFound);
  // Locked once while the module is installed; otherwise the null result after uninstalling would
  // prove nothing.
  ASSERT_NE(LockResource(otherLoaded), nullptr);
  plat::res::UninstallModule(other);
  EXPECT_EQ(LoadResource(nullptr, otherFound), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, otherFound), 0u);
  EXPECT_EQ(LockResource(otherLoaded), nullptr);
  SetLastError(0);
  EXPECT_EQ(FindResourceW(other, MAKEINTRESOURCEW(130), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  plat::res::UninstallModule(other);  // twice: nothing happens

  // The first module is untouched.
  EXPECT_NE(LockResource(loaded), nullptr);
}

TEST(InstallModule, RefusesBytesThatAreNotAResFile) {
  // Read as little-endian sizes, the first eight bytes give 0x04030201 and 0x08070605, far more
  // than nine bytes can hold.
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(plat::res::InstallModule(junk), nullptr);
  // A refused install must not become the main module. This also relies on earlier tests having
  // uninstalled theirs.
  EXPECT_EQ(plat::res::MainModule(), nullptr);
}

TEST(NameOrOrdinal, ComparesNamesWithoutAsciiCaseAndKeepsKindsApart) {
  using N = NameOrOrdinal;
  EXPECT_TRUE(N::Name(L"Marker").Matches(N::Name(L"MARKER")));
  EXPECT_FALSE(N::Name(L"Marker").Matches(N::Name(L"Marke")));
  EXPECT_FALSE(N::Name(L"\u00e4").Matches(N::Name(L"\u00c4")));  // only ASCII folds
  EXPECT_FALSE(N::Name(L"#5").Matches(N::Ordinal(5)));
  EXPECT_TRUE(N::FromApi(L"#5").Matches(N::Ordinal(5)));
  // MAKEINTRESOURCEW stores the number in the pointer itself, so FromApi has to recognise such a
  // value before reading it as text.
  EXPECT_TRUE(N::FromApi(MAKEINTRESOURCEW(143)).Matches(N::Ordinal(143)));
  // Ordinals have 16 bits, so 65535 is the last; a larger number or trailing characters leave the
  // text a name.
  EXPECT_FALSE(N::FromApi(L"#65536").isOrdinal);
  EXPECT_FALSE(N::FromApi(L"#1x").isOrdinal);
  EXPECT_TRUE(N{}.Matches(N{}));
  EXPECT_FALSE(N{}.Matches(N::Ordinal(0)));
}

}  // namespace
