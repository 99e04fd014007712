// Images loaded from the program's resources and the system's own icons and
// cursors.
#include "canvas.h"
#include "gdi/window_system.h"
#include "program_resources.h"
#include "resource.h"

namespace gdi_test {
namespace {

using plat::gdi::LiveObjectCount;
namespace res = plat::res;

// Fixture that gives a test two independent views of an image. IconResourceImage decodes the
// resource bytes without going through LoadImageW, and IconSize measures a finished handle, so
// what the loader made can be checked against its source and not against itself.
class LoadImageTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so InstallProgramResources runs again
  // before every test body here. The rest of the fixture and the tests depend on this handle.
  const HINSTANCE module = spinora::InstallProgramResources();

  // The decoded image of the first RT_ICON of an icon group, read straight
  // from the resource module.
  res::Image IconResourceImage(WORD group) const {
    // Type 14 is RT_GROUP_ICON and type 3 is RT_ICON. A group holds no pixels, just a directory
    // whose entries name the images by ordinal, hence the two lookups. The group passed in has to
    // exist and have at least one entry.
    const auto groupData =
        res::FindResourceData(module, res::NameOrOrdinal::Ordinal(14), res::NameOrOrdinal::Ordinal(group));
    const auto entries = res::ParseIconGroup(*groupData);
    const auto data =
        res::FindResourceData(module, res::NameOrOrdinal::Ordinal(3), res::NameOrOrdinal::Ordinal(entries->at(0).id));
    return *res::DecodeIconImage(*data);
  }

  // GetIconInfo gives the caller new colour and mask bitmaps, so both are deleted here; otherwise
  // the live object counts compared in the tests would drift. A handle it refuses yields a size of
  // 0 x 0.
  static SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bm.bmWidth, bm.bmHeight};
  }

  void ExpectMarkerBlendedOverTheFace() const;
};

TEST_F(LoadImageTest, EveryLoadOfAnIconAtItsOwnSizeIsANewHandle) {
  // The baseline is compared exactly at the end, so every icon and every bitmap obtained from
  // GetIconInfo in between has to be released.
  const std::size_t before = LiveObjectCount();
  // Width and height of 0 without LR_DEFAULTSIZE ask for the resource's own size, 25 x 25 for the
  // marker.
  const HICON a = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  const HICON b = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(a, &info));
  // An icon's hotspot is its centre: 25 / 2 = 12 in integer division.
  EXPECT_EQ(info.xHotspot, 12u);
  EXPECT_EQ(info.yHotspot, 12u);
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 25);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  const HICON mainIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0, 0));
  EXPECT_EQ(IconSize(mainIcon).cx, 32);
  EXPECT_EQ(IconSize(mainIcon).cy, 32);
  // By "#ddd" name as well, and at a size asked for.
  const HICON named = static_cast<HICON>(LoadImageW(module, L"#143", IMAGE_ICON, 16, 16, 0));
  EXPECT_EQ(IconSize(named).cx, 16);
  EXPECT_TRUE(DestroyIcon(named));
  EXPECT_TRUE(DestroyIcon(a));
  EXPECT_TRUE(DestroyIcon(b));
  EXPECT_TRUE(DestroyIcon(mainIcon));
  EXPECT_EQ(LiveObjectCount(), before);
}

// The marker drawn over a known colour: each pixel is its decoded source
// pixel blended by its alpha. The second load, after the first icon is gone,
// copies the image kept from the first.
TEST_F(LoadImageTest, TheMarkerIsBlendedOverTheFaceByItsAlpha) {
  // An ASSERT that fails inside the helper leaves the helper but not this loop, so the second pass
  // still runs; the trace tells which of the two reported.
  for (const char* load : {"first", "second"}) {
    SCOPED_TRACE(load);
    ExpectMarkerBlendedOverTheFace();
  }
}

TEST_F(LoadImageTest, IconsAtManySizesComeAtTheirSizeBeyondTheImagesKept) {
  // These are 41 different sizes, with the marker's own 25 among them. To keep its purpose, the
  // range has to stay longer than the number of images the loader keeps.
  for (int size = 8; size <= 48; ++size) {
    const HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    EXPECT_EQ(IconSize(icon).cx, size);
    EXPECT_EQ(IconSize(icon).cy, size);
    EXPECT_TRUE(DestroyIcon(icon));
  }
}

// Works out the blend in integer arithmetic from the decoded resource and compares it with what
// DrawIconEx painted. The canvas is 27 x 27 for a 25 x 25 marker, so a one-pixel border of plain
// face colour shows up a drawing that is shifted or too large.
void LoadImageTest::ExpectMarkerBlendedOverTheFace() const {
  const res::Image source = IconResourceImage(IDI_MARKER);
  ASSERT_TRUE(source.hasAlpha);
  const HICON marker = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, 0, 0, 0));
  const COLORREF face = RGB(77, 77, 77);
  Canvas canvas(27, 27, face);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 1, 1, marker, 0, 0, 0, nullptr, DI_NORMAL));
  std::vector<COLORREF> expected = Picture(27, 27, face);
  int partial = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 25; ++x) {
      // Decoded pixels are packed 25 to a row with alpha in the top byte, then red, green and
      // blue.
      const std::uint32_t s = source.pixels[y * 25 + x], a = s >> 24;
      if (a > 0 && a < 255) ++partial;
      // Adding 127 before dividing by 255 rounds to the nearest value. With source 200, alpha 128
      // and face 77: (25600 + 9779 + 127) / 255 = 139. Alpha 0 gives the face back and alpha 255
      // the source, both exactly.
      const auto mix = [a](std::uint32_t sc, std::uint32_t dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
      // The + 1 on each axis matches the drawing position (1, 1), so source pixel (0, 0) lands at
      // index 28. Channels are taken out one by one because a COLORREF keeps red in its low byte,
      // the reverse of the pixel format.
      expected[(y + 1) * 27 + x + 1] = RGB(mix((s >> 16) & 0xFF, 77), mix((s >> 8) & 0xFF, 77), mix(s & 0xFF, 77));
    }
  }
  EXPECT_PICTURE(canvas, expected);
  // Without partly transparent pixels the comparison above would pass even if the blend arithmetic
  // were wrong.
  EXPECT_GT(partial, 0) << "the marker's edge is expected to be partly transparent";
  DestroyIcon(marker);
}

TEST_F(LoadImageTest, LoadIconIsSharedAtTheSystemIconSize) {
  const HICON first = LoadIconW(module, MAKEINTRESOURCEW(IDR_MAINFRAME));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(IDR_MAINFRAME)), first);
  // A shared icon belongs to the system: DestroyIcon refuses it and the handle goes on working, as
  // the next line shows.
  EXPECT_FALSE(DestroyIcon(first));
  EXPECT_EQ(IconSize(first).cx, 32);
  const HICON marker = LoadIconW(module, MAKEINTRESOURCEW(IDI_MARKER));
  EXPECT_NE(marker, first);
  // The marker's own size is 25, but LoadIconW brings it to the system icon size, unlike
  // LoadImageW with zero extents.
  EXPECT_EQ(IconSize(marker).cx, 32);
  const auto image = plat::gdi::IconImage(first);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 32);
}

TEST_F(LoadImageTest, TheBackgroundBitmapCopiesPixelForPixel) {
  const HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_BACKGROUND));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectW(bitmap, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 619);
  EXPECT_EQ(bm.bmHeight, 190);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  const auto data =
      res::FindResourceData(module, res::NameOrOrdinal::Ordinal(2), res::NameOrOrdinal::Ordinal(IDB_BACKGROUND));
  const res::Image source = *res::DecodeDib(*data);
  // The check on the top byte further down depends on a source without alpha, which 24 bits per
  // pixel guarantees.
  ASSERT_EQ(source.bitsPerPixel, 24);

  // The window is one column wider than the bitmap, so column 619 must keep the background colour
  // after the copy.
  Canvas window(620, 190, RGB(240, 240, 240));
  const HDC memory = CreateCompatibleDC(window.dc());
  const HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(BitBlt(window.dc(), 0, 0, 619, 190, memory, 0, 0, SRCCOPY));
  std::vector<COLORREF> expected = Picture(620, 190, RGB(240, 240, 240));
  for (int y = 0; y < 190; ++y) {
    // The two strides differ: 620 for the window picture and 619 for the decoded source.
    for (int x = 0; x < 619; ++x) expected[y * 620 + x] = plat::ColorFromPixel(source.pixels[y * 619 + x]);
  }
  EXPECT_PICTURE(window, expected);
  // A device-dependent bitmap without alpha in its source carries none.
  EXPECT_EQ(window.Raw(5, 5) >> 24, 0u);
  // The bitmap cannot be deleted while a DC holds it, so the old one is put back first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);

  const HBITMAP small = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 62, 19, 0));
  GetObjectW(small, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 62);
  EXPECT_EQ(bm.bmHeight, 19);
  DeleteObject(small);
}

TEST_F(LoadImageTest, RefusesWhatItCannotLoad) {
  const std::size_t before = LiveObjectCount();
  const auto load = [&](HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    return LoadImageW(instance, name, type, cx, cy, flags);
  };
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(999), IMAGE_ICON, 0, 0, 0), nullptr);
  // The lookup matches type as well as ordinal, so an ordinal that exists as a bitmap is not found
  // as an icon, and the other way round.
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_CURSOR, 0, 0, 0), nullptr);
  // The valid image types are 0 to 2, for bitmap, icon and cursor.
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDI_MARKER), 7, 0, 0, 0), nullptr);
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, -1, 0, 0), nullptr);
  // 2^20 by 2^20 is 2^40 pixels, a count that no longer fits in 32 bits.
  EXPECT_EQ(load(module, MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, 1 << 20, 1 << 20, 0), nullptr);
  EXPECT_EQ(load(module, L"marker.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(load(module, nullptr, IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(load(reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCEW(IDI_MARKER), IMAGE_ICON, 0, 0, 0), nullptr);
  // A null instance means the system's own resources, which do not hold the program's bitmap. The
  // next line is the reverse case: the arrow is not in the program's module.
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_BACKGROUND)), nullptr);
  EXPECT_EQ(LoadCursorW(module, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadIconW(nullptr, L"application"), nullptr);
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(LoadImageTest, TheSystemsIconsAndCursorsComeWithANullInstance) {
  const HICON application = LoadIconW(nullptr, IDI_APPLICATION);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(LoadIconW(nullptr, IDI_APPLICATION), application);
  for (LPCWSTR id : {IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION, IDI_WINLOGO}) {
    EXPECT_NE(LoadIconW(nullptr, id), nullptr);
  }
  // The ordinal is kept as a plain number beside the id, because the id is a pointer-typed value
  // while systemId is compared as a number.
  struct Cursor {
    LPCWSTR id;
    WORD ordinal;
  } cursors[] = {{IDC_ARROW, 32512}, {IDC_IBEAM, 32513}, {IDC_WAIT, 32514},
                 {IDC_CROSS, 32515}, {IDC_NO, 32648},    {IDC_HAND, 32649}};
  for (const Cursor& c : cursors) {
    const HCURSOR cursor = LoadCursorW(nullptr, c.id);
    ASSERT_NE(cursor, nullptr) << c.ordinal;
    EXPECT_EQ(LoadCursorW(nullptr, c.id), cursor);
    EXPECT_EQ(plat::gdi::CursorShapeOf(cursor)->systemId, c.ordinal);
  }
  // Not shared: a copy of its own that still knows what it is.
  const std::size_t before = LiveObjectCount();
  // The loop above has already loaded the shared hand cursor, so the comparison below adds no
  // object and the count covers this copy alone.
  const HCURSOR hand = static_cast<HCURSOR>(LoadImageW(nullptr, IDC_HAND, IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(hand, LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(plat::gdi::CursorShapeOf(hand)->systemId, 32649);
  EXPECT_TRUE(DestroyCursor(hand));
  EXPECT_EQ(LiveObjectCount(), before);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

}  // namespace
}  // namespace gdi_test
