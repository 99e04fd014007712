// Icons and cursors: creation, information, drawing with masks and alpha,
// copies made through pixel calls, and DrawState.
#include <functional>

#include "canvas.h"
#include "gdi/system_images.h"
#include "gdi/window_system.h"

namespace gdi_test {
namespace {

using plat::gdi::LiveObjectCount;

using PixelFn = std::function<std::uint32_t(int x, int y)>;
using MaskFn = std::function<bool(int x, int y)>;

// The function returns 0xAARRGGBB and the bytes are stored lowest first: 0x80FF0000 becomes 00 00
// FF 80, that is blue, green, red, alpha.
HBITMAP ColourBitmap(int w, int h, const PixelFn& argb) {
  std::vector<BYTE> bits;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = argb(x, y);
      bits.insert(bits.end(), {BYTE(p), BYTE(p >> 8), BYTE(p >> 16), BYTE(p >> 24)});
    }
  }
  return CreateBitmap(w, h, 1, 32, bits.data());
}

// Builds a one-bit bitmap in which true gives a 1, the value that means transparent in an AND
// mask.
HBITMAP MaskBitmap(int w, int h, const MaskFn& clear) {
  // CreateBitmap expects rows padded to 16-bit words: a width of 25 gives 40 / 16 = 2 words, or 4
  // bytes.
  const int stride = (w + 15) / 16 * 2;
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel is the highest bit: x = 9 falls in byte 1 with 0x80 >> 1 = 0x40.
      if (clear(x, y)) bits[y * stride + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// An icon from a colour image and an AND mask (true = transparent).
HICON MakeIcon(int w, int h, const PixelFn& argb, const MaskFn& clear = [](int, int) { return false; }) {
  ICONINFO info{TRUE, 0, 0, MaskBitmap(w, h, clear), ColourBitmap(w, h, argb)};
  const HICON icon = CreateIconIndirect(&info);
  // The icon has its own copies, so both bitmaps are freed here whether or not it was created.
  // Without this the live object counts in the tests would not add up.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

// Turns a COLORREF, which has red in its low byte, into the pixel order of a bitmap. The tests
// rely on the alpha being 0: RGB(255, 0, 0) gives 0x00FF0000.
std::uint32_t ArgbOf(COLORREF c) { return plat::PixelFromColor(c); }

TEST(Icons, InformationOfA25By25IconHasItsHotSpotAtTheCentre) {
  const std::size_t before = LiveObjectCount();
  const HICON icon = MakeIcon(25, 25, [](int, int) { return 0xFF00FF00u; });
  ASSERT_NE(icon, nullptr);
  const std::size_t withIcon = LiveObjectCount();
  // Only the icon itself counts, as MakeIcon has already deleted the two bitmaps it was made from.
  EXPECT_EQ(withIcon, before + 1);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // The hot spot passed in was (0, 0), but for icons it is ignored and replaced by the centre, 25
  // / 2 = 12 in whole numbers.
  EXPECT_EQ(info.xHotspot, 12u);
  EXPECT_EQ(info.yHotspot, 12u);
  BITMAP colour{}, mask{};
  ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof colour, &colour));
  ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof mask, &mask));
  EXPECT_EQ(colour.bmWidth, 25);
  EXPECT_EQ(colour.bmHeight, 25);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  EXPECT_EQ(mask.bmWidth, 25);
  EXPECT_EQ(mask.bmHeight, 25);
  EXPECT_EQ(mask.bmBitsPixel, 1);
  EXPECT_EQ(plat::gdi::BitmapImage(info.hbmColor)->Row(3)[4], 0xFF00FF00u);
  // The handed-out bitmaps are the caller's: deleting them restores the table.
  EXPECT_TRUE(DeleteObject(info.hbmColor));
  EXPECT_TRUE(DeleteObject(info.hbmMask));
  EXPECT_EQ(LiveObjectCount(), withIcon);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LiveObjectCount(), before);
  // A destroyed handle is refused by later calls, including a second destroy.
  EXPECT_FALSE(GetIconInfo(icon, &info));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST(Icons, MonochromeIconsKeepAndBitsOverXorBitsInOneMask) {
  // 16 x 2: row 0 AND bits 1100..., row 1 all 0; XOR bits row 0 1010..., row 1 0101...
  const BYTE andBits[] = {0xC0, 0x00, 0x00, 0x00};
  const BYTE xorBits[] = {0xA0, 0x00, 0x50, 0x00};
  const HICON icon = CreateIcon(nullptr, 16, 2, 1, 1, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  // A monochrome icon reports no colour bitmap. Its mask is 4 rows high for a 2-row icon, AND rows
  // above XOR rows, while the hot spot still comes from the real height: 2 / 2 = 1.
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 16);
  EXPECT_EQ(mask.bmHeight, 4);
  EXPECT_EQ(info.xHotspot, 8u);
  EXPECT_EQ(info.yHotspot, 1u);
  DeleteObject(info.hbmMask);

  // AND 1, XOR 0: unchanged; AND 1, XOR 1: inverted; AND 0: XOR's black or white.
  const COLORREF back = RGB(10, 20, 30);
  Canvas canvas(4, 2, back);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  // Row 0 pairs AND 1100 with XOR 1010: inverted, unchanged, white, black. Inverting (10, 20, 30)
  // gives (245, 235, 225). Row 1 has AND 0 throughout, so XOR 0101 shows as black, white, black,
  // white. The canvas cuts off the icon's other twelve columns.
  EXPECT_PICTURE(canvas, (std::vector<COLORREF>{RGB(245, 235, 225), back, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF}));
  DestroyIcon(icon);
  // Missing AND bits, four bits per pixel and a zero width are each refused.
  EXPECT_EQ(CreateIcon(nullptr, 16, 2, 1, 1, nullptr, xorBits), nullptr);
  EXPECT_EQ(CreateIcon(nullptr, 16, 2, 1, 4, andBits, xorBits), nullptr);
  EXPECT_EQ(CreateIcon(nullptr, 0, 2, 1, 1, andBits, xorBits), nullptr);
}

TEST(Icons, IconsWithoutAlphaDrawThroughTheMaskThenTheImage) {
  const COLORREF back = RGB(10, 20, 30), red = RGB(255, 0, 0);
  // Column 0 opaque red; column 1 transparent with a black image; column 2
  // transparent with a white image, which inverts.
  const HICON icon = MakeIcon(3, 1, [&](int x, int) { return x == 0 ? ArgbOf(red) : x == 1 ? 0u : 0xFFFFFFu; },
                              [](int x, int) { return x > 0; });
  Canvas canvas(3, 1, back);
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // The mask is ANDed and the image then XORed. Column 0: back & 0 = 0, ^ red = red. Column 1:
  // back & 1s ^ 0 = back. Column 2: back ^ white = (245, 235, 225). An OR in the second step would
  // give white there instead.
  EXPECT_PICTURE(canvas, (std::vector<COLORREF>{red, back, RGB(245, 235, 225)}));
  DestroyIcon(icon);
}

TEST(Icons, AlphaIsBlendedPerPixelAndTheMaskIgnored) {
  // MakeIcon's default mask marks every pixel opaque, yet the third pixel, with alpha 0, leaves
  // the background alone. So once an image carries alpha, the mask has no say. The colours are not
  // premultiplied: the half pixel holds a full 0xFF of red.
  const COLORREF back = RGB(0, 0, 255);
  const HICON icon = MakeIcon(3, 1, [](int x, int) {
    return x == 0 ? 0x80FF0000u : x == 1 ? 0xFFFF0000u : 0x00FF0000u;  // half, full and no red
  });
  Canvas canvas(3, 1, back);
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // red: (255 * 128 + 0 * 127 + 127) / 255 = 128; blue: (0 * 128 + 255 * 127 + 127) / 255 = 127.
  EXPECT_PICTURE(canvas, (std::vector<COLORREF>{RGB(128, 0, 127), RGB(255, 0, 0), back}));
  DestroyIcon(icon);
}

TEST(Icons, DrawIconUsesTheSystemIconSizeAndDrawIconExTheIconsOwn) {
  // 16 x 16, left half red, right half green, no alpha.
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), back = RGB(1, 2, 3);
  const HICON icon = MakeIcon(16, 16, [&](int x, int) { return ArgbOf(x < 8 ? red : green); });
  // The height of 34 just fits the 32 rows that DrawIcon paints from y = 2.
  Canvas big(40, 34, back);
  ASSERT_TRUE(DrawIcon(big.dc(), 1, 2, icon));
  // DrawIcon stretches the 16 x 16 image to 32 x 32, so each half is 16 columns wide: red from 1
  // to 17 and green from 17 to 33.
  EXPECT_PICTURE(big, Picture(40, 34, back, {{{1, 2, 17, 34}, red}, {{17, 2, 33, 34}, green}}));
  Canvas own(40, 34, back);
  // A size of 0 without a flag asking for the default size means the icon's own 16 x 16.
  ASSERT_TRUE(DrawIconEx(own.dc(), 1, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_PICTURE(own, Picture(40, 34, back, {{{1, 2, 9, 18}, red}, {{9, 2, 17, 18}, green}}));
  Canvas sized(40, 34, back);
  const HBRUSH fill = CreateSolidBrush(RGB(7, 7, 7));
  // Shrunk to 4 x 2, the halves are two columns each. The brush's colour does not show in the
  // result because the icon covers every pixel it would paint.
  ASSERT_TRUE(DrawIconEx(sized.dc(), 0, 0, icon, 4, 2, 0, fill, DI_NORMAL));
  DeleteObject(fill);
  EXPECT_PICTURE(sized, Picture(40, 34, back, {{{0, 0, 2, 2}, red}, {{2, 0, 4, 2}, green}}));
  // A negative width, and flags that select neither mask nor image, make the call fail.
  EXPECT_FALSE(DrawIconEx(sized.dc(), 0, 0, icon, -1, 2, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawIconEx(sized.dc(), 0, 0, icon, 0, 0, 0, nullptr, 0));
  DestroyIcon(icon);
  EXPECT_FALSE(DrawIcon(sized.dc(), 0, 0, icon));
}

TEST(Icons, TheColourImageSetsTheSizeAndTheMaskIsCutOrPadded) {
  // The mask is one row and column larger than the image here, and the icon takes the image's size
  // of 24, with the hot spot at 24 / 2 = 12.
  ICONINFO smaller{TRUE, 0, 0, MaskBitmap(25, 25, [](int, int) { return false; }),
                   ColourBitmap(24, 24, [](int, int) { return 0u; })};
  const HICON cut = CreateIconIndirect(&smaller);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cut, &info));
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 24);
  EXPECT_EQ(info.xHotspot, 12u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);

  ICONINFO larger{TRUE, 0, 0, MaskBitmap(2, 2, [](int, int) { return false; }),
                  ColourBitmap(3, 2, [](int, int) { return 0xFF0000u; })};
  const HICON padded = CreateIconIndirect(&larger);
  ASSERT_TRUE(GetIconInfo(padded, &info));
  // The image is one column wider than the mask. The mask's own columns stay 0, opaque, and the
  // added column 2 is filled with 1s, so the padded part is transparent.
  const auto bits = plat::gdi::BitmapImage(info.hbmMask);
  EXPECT_EQ(bits->Row(0)[1], 0u);
  EXPECT_EQ(bits->Row(0)[2], 0xFFFFFFu);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);

  // CreateIconIndirect copies: the caller's bitmaps are still theirs.
  for (HBITMAP b : {smaller.hbmMask, smaller.hbmColor, larger.hbmMask, larger.hbmColor}) EXPECT_TRUE(DeleteObject(b));
  DestroyIcon(cut);
  DestroyIcon(padded);

  const HBITMAP mono = MaskBitmap(4, 1, [](int, int) { return true; });
  ICONINFO flat{TRUE, 0, 0, mono, nullptr};
  EXPECT_EQ(CreateIconIndirect(&flat), nullptr);  // a monochrome mask needs two halves
  // The value 32 is not a handle to any bitmap made here. A colour handle that is not null but no
  // bitmap must fail, not fall back to a monochrome icon.
  ICONINFO badColour{TRUE, 0, 0, mono, reinterpret_cast<HBITMAP>(32)};
  EXPECT_EQ(CreateIconIndirect(&badColour), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  DeleteObject(mono);
}

TEST(Icons, CursorsKeepTheirHotSpotOnTheImage) {
  const HBITMAP mask = MaskBitmap(8, 8, [](int, int) { return false; });
  const HBITMAP colour = ColourBitmap(8, 8, [](int, int) { return 0u; });
  struct Case {
    // Hot spots are passed as unsigned values and limited to the last pixel, 7 in an 8 x 8 image:
    // (8, 100) becomes (7, 7), and 0xFFFFFFFF becomes 7, not 0 as it would if read as -1. Unlike
    // an icon, a cursor keeps (0, 0) and is not centred.
    DWORD x, y;
    LONG expectedX, expectedY;
  } cases[] = {{3, 4, 3, 4}, {0, 0, 0, 0}, {8, 100, 7, 7}, {0xFFFFFFFF, 2, 7, 2}};
  for (const Case& c : cases) {
    ICONINFO in{FALSE, c.x, c.y, mask, colour};
    const HCURSOR cursor = CreateIconIndirect(&in);
    ICONINFO out{};
    ASSERT_TRUE(GetIconInfo(cursor, &out));
    EXPECT_FALSE(out.fIcon);
    EXPECT_EQ(out.xHotspot, DWORD(c.expectedX));
    EXPECT_EQ(out.yHotspot, DWORD(c.expectedY));
    const auto shape = plat::gdi::CursorShapeOf(cursor);
    ASSERT_TRUE(shape);
    // A systemId of 0 marks a cursor made by the program; system cursors report their own id.
    EXPECT_EQ(shape->systemId, 0);
    EXPECT_EQ(shape->hotSpot.x, c.expectedX);
    EXPECT_EQ(shape->image.Width(), 8);
    DeleteObject(out.hbmMask);
    DeleteObject(out.hbmColor);
    EXPECT_TRUE(DestroyCursor(cursor));
  }
  DeleteObject(mask);
  DeleteObject(colour);
}

TEST(Icons, IconImageGivesTheDesktopAlpha) {
  // The pixels have no alpha, so the mask supplies it: opaque pixels get 0xFF, and masked ones
  // become 0 altogether, losing their colour too.
  const HICON masked = MakeIcon(2, 1, [](int, int) { return 0x123456u; }, [](int x, int) { return x == 1; });
  const auto image = plat::gdi::IconImage(masked);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Row(0)[0], 0xFF123456u);
  EXPECT_EQ(image->Row(0)[1], 0u);
  // An image with alpha of its own keeps it unchanged, here 0x40, and CopyIcon carries it over to
  // a new handle.
  const HICON blended = MakeIcon(1, 1, [](int, int) { return 0x40123456u; });
  EXPECT_EQ(plat::gdi::IconImage(blended)->Row(0)[0], 0x40123456u);
  const HICON copy = CopyIcon(blended);
  ASSERT_NE(copy, blended);
  EXPECT_EQ(plat::gdi::IconImage(copy)->Row(0)[0], 0x40123456u);
  for (HICON icon : {masked, blended, copy}) EXPECT_TRUE(DestroyIcon(icon));
  // A destroyed icon yields no image and can't be copied.
  EXPECT_FALSE(plat::gdi::IconImage(masked));
  EXPECT_EQ(CopyIcon(masked), nullptr);
}

// Copies share the icon's pixels, which never change: a copy outlives the
// original, and the bitmaps GetIconInfo hands out are the caller's to change.
TEST(Icons, ACopyOutlivesTheOriginalAndHandedOutBitmapsAreTheCallersOwn) {
  const HICON original = MakeIcon(2, 2, [](int, int) { return 0xFF102030u; });
  const HICON copy = CopyIcon(original);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(DestroyIcon(original));
  EXPECT_EQ(plat::gdi::IconImage(copy)->Row(1)[1], 0xFF102030u);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(copy, &info));
  // The mask's value is read first so that the opposite colour can be written below; the test then
  // holds whichever value the mask has.
  const std::uint32_t maskPixel = plat::gdi::BitmapImage(info.hbmMask)->Row(1)[1];
  const HDC dc = CreateCompatibleDC(nullptr);
  // This returns the DC's original bitmap. Selecting the mask next releases the colour bitmap, and
  // that return value is not needed, as only the original has to go back before the DC is deleted.
  const HGDIOBJ old = SelectObject(dc, info.hbmColor);
  SetPixel(dc, 1, 1, RGB(255, 0, 0));
  SelectObject(dc, info.hbmMask);
  SetPixel(dc, 1, 1, (maskPixel & 0xFFFFFFu) != 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  // SetPixel does not keep the alpha of 0xFF, so only the colour bits are compared.
  EXPECT_EQ(plat::gdi::BitmapImage(info.hbmColor)->Row(1)[1] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_NE(plat::gdi::BitmapImage(info.hbmMask)->Row(1)[1], maskPixel);
  // The edits reached the handed-out bitmaps alone: the icon's image is as before, and a second
  // GetIconInfo returns the first values again.
  EXPECT_EQ(plat::gdi::IconImage(copy)->Row(1)[1], 0xFF102030u);
  ICONINFO again{};
  ASSERT_TRUE(GetIconInfo(copy, &again));
  EXPECT_EQ(plat::gdi::BitmapImage(again.hbmMask)->Row(1)[1], maskPixel);
  EXPECT_EQ(plat::gdi::BitmapImage(again.hbmColor)->Row(1)[1], 0xFF102030u);
  for (HBITMAP bitmap : {info.hbmColor, info.hbmMask, again.hbmColor, again.hbmMask}) DeleteObject(bitmap);
  EXPECT_TRUE(DestroyIcon(copy));
}

TEST(Icons, SystemImagesAreSharedAndRememberWhatTheyAre) {
  const HICON application = plat::gdi::SystemIcon(32512);
  ASSERT_NE(application, nullptr);
  // Asking twice gives the same handle. As it is shared, DestroyIcon refuses it, and it stays
  // usable for the calls that follow.
  EXPECT_EQ(plat::gdi::SystemIcon(32512), application);
  EXPECT_FALSE(DestroyIcon(application));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(application, &info));
  EXPECT_EQ(info.xHotspot, 16u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);

  for (WORD id : {32512, 32513, 32514, 32515, 32648, 32649}) {
    const HCURSOR cursor = plat::gdi::SystemCursor(id);
    ASSERT_NE(cursor, nullptr) << id;
    EXPECT_FALSE(DestroyCursor(cursor));
    const auto shape = plat::gdi::CursorShapeOf(cursor);
    ASSERT_TRUE(shape);
    // The id travels with the cursor, so code that holds only the handle can still tell which
    // system shape it is.
    EXPECT_EQ(shape->systemId, id);
  }
  EXPECT_EQ(plat::gdi::CursorShapeOf(plat::gdi::SystemCursor(32512))->hotSpot.x, 0);
  // An unknown id gives null, not a default image.
  EXPECT_EQ(plat::gdi::SystemCursor(1), nullptr);
  EXPECT_EQ(plat::gdi::SystemIcon(1), nullptr);
}

// A copy of an icon made one pixel at a time through GetPixel and SetPixel
// on a bitmap of the source's recorded size (twice its hot spot), as the
// number button makes its grey and darker icons.
HICON CopyThroughPixels(HICON source, COLORREF (*rule)(COLORREF)) {
  ICONINFO info{};
  // Nothing has been created yet at this point, so there is nothing to free.
  if (!GetIconInfo(source, &info)) return nullptr;
  const HDC screen = GetDC(nullptr);
  const HDC from = CreateCompatibleDC(screen);
  const HDC to = CreateCompatibleDC(screen);
  HICON copy = nullptr;
  BITMAP bm{};
  // For a monochrome icon hbmColor is null and this call returns 0. The copy then stays null, but
  // the clean-up below still runs.
  if (GetObjectW(info.hbmColor, sizeof bm, &bm)) {
    // Doubling the hot spot loses the last row and column of an odd size: 25 gives 12 and then 24.
    const int w = 2 * static_cast<int>(info.xHotspot), h = 2 * static_cast<int>(info.yHotspot);
    const HBITMAP target = CreateBitmap(w, h, bm.bmPlanes, bm.bmBitsPixel, nullptr);
    const HGDIOBJ oldFrom = SelectObject(from, info.hbmColor);
    const HGDIOBJ oldTo = SelectObject(to, target);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const COLORREF c = GetPixel(from, x, y);
        // Black skips the rule and stays black whatever the rule would return.
        SetPixel(to, x, y, c == 0 ? 0 : rule(c));
      }
    }
    // Both bitmaps leave their DCs before the icon is made from the target and before they are
    // deleted.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    // The mask is still the source's, so for a 25 x 25 icon it is larger than the target and gets
    // cut to 24 x 24 by CreateIconIndirect.
    ICONINFO made{TRUE, 0, 0, info.hbmMask, target};
    copy = CreateIconIndirect(&made);
    DeleteObject(target);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return copy;
}

// The weights add up to 1, but the sum in doubles can land just below a whole number and the cast
// then cuts it down: grey 128 gives 127, while 77 stays 77. The order of the additions affects
// this, so regrouping them can change the expected values below.
COLORREF Grey(COLORREF c) {
  const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int v = static_cast<int>((g * 0.587 + r * 0.299) + b * 0.114);
  return RGB(v, v, v);
}

// Takes a quarter off each channel and drops the fraction: 255 gives 191.25 and so 191, 77 gives
// 57, and 1 gives 0.
COLORREF Darker(COLORREF c) {
  const auto d = [](int v) { return static_cast<int>(v - v * 0.25); };
  return RGB(d(GetRValue(c)), d(GetGValue(c)), d(GetBValue(c)));
}

struct CopyCase {
  COLORREF in, expected;
};

// Copies a 25 x 25 icon whose row 0 holds the cases' colours and whose last
// row and column hold a colour that the 24 x 24 copy loses, and checks the
// copy's row 0.
void CheckCopy(COLORREF (*rule)(COLORREF), std::initializer_list<CopyCase> cases) {
  // An initializer_list has no indexing, hence the vector. There may be at most 24 cases, since
  // the copy is 24 pixels wide and each case takes one column.
  const std::vector<CopyCase> list(cases);
  const int n = static_cast<int>(list.size());
  // The green edge is tested first so that it wins over the cases. The source pixels are opaque,
  // while the copy's carry alpha 0, which is why the comparison below uses ArgbOf without adding
  // alpha.
  const HICON source = MakeIcon(25, 25, [&](int x, int y) {
    if (x == 24 || y == 24) return 0xFF00FF00u;
    return y == 0 && x < n ? 0xFF000000u | ArgbOf(list[x].in) : 0xFF000000u;
  });
  // Counted once the source exists, so the check at the end fails if the copying leaves a DC or
  // bitmap behind. The source must therefore be destroyed after that check.
  const std::size_t before = LiveObjectCount();
  const HICON copy = CopyThroughPixels(source, rule);
  ASSERT_NE(copy, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(copy, &info));
  EXPECT_EQ(info.xHotspot, 12u);
  const auto image = plat::gdi::BitmapImage(info.hbmColor);
  // This stops the test before the loop could read past a narrower row.
  ASSERT_EQ(image->Width(), 24);
  for (int x = 0; x < n; ++x) {
    // Pixels written by SetPixel carry alpha 0.
    EXPECT_EQ(image->Row(0)[x], ArgbOf(list[x].expected)) << std::hex << list[x].in;
  }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_EQ(LiveObjectCount(), before);
  DestroyIcon(source);
}

TEST(Icons, GreyCopyThroughPixelCalls) {
  // The fractions are cut, not rounded: green gives 255 * 0.587 = 149.685 and so 149. For (34,
  // 182, 0) the exact sum is 10.166 + 106.834 = 117, but the double falls short and gives 116.
  CheckCopy(Grey, {{RGB(255, 255, 255), RGB(255, 255, 255)},
                   {RGB(128, 128, 128), RGB(127, 127, 127)},
                   {RGB(77, 77, 77), RGB(77, 77, 77)},
                   {RGB(255, 0, 0), RGB(76, 76, 76)},
                   {RGB(0, 255, 0), RGB(149, 149, 149)},
                   {RGB(0, 0, 255), RGB(29, 29, 29)},
                   {RGB(34, 182, 0), RGB(116, 116, 116)},
                   {RGB(1, 1, 1), RGB(0, 0, 0)},
                   {RGB(0, 0, 0), RGB(0, 0, 0)}});
}

TEST(Icons, DarkerCopyThroughPixelCalls) {
  CheckCopy(Darker, {{RGB(255, 128, 77), RGB(191, 96, 57)}, {RGB(3, 1, 0), RGB(2, 0, 0)}, {RGB(0, 0, 0), RGB(0, 0, 0)}});
}

TEST(Icons, AMonochromeIconHasNoColourBitmapToCopy) {
  // Two rows of 16 one-bit pixels take 2 * 2 = 4 bytes, and the same zeros serve as AND and XOR
  // bits.
  const BYTE bits[4] = {};
  const HICON mono = CreateIcon(nullptr, 16, 2, 1, 1, bits, bits);
  const std::size_t before = LiveObjectCount();
  EXPECT_EQ(CopyThroughPixels(mono, Grey), nullptr);
  // The path without a colour bitmap must free its DCs and the mask as well.
  EXPECT_EQ(LiveObjectCount(), before);
  DestroyIcon(mono);
}

// DrawState: icons at their own size, bitmaps cut to the size given, and the
// embossed look of disabled images.
class DrawStateTest : public ::testing::Test {
 protected:
  static constexpr COLORREF kBack = RGB(50, 60, 70);
  // The expected highlight and shadow are written out as numbers, so these tests depend on the
  // system colours having these values when they run.
  static constexpr COLORREF kHilight = 0xFFFFFF, kShadow = 0xA0A0A0;

  // The picture after embossing `ink` pixels of an image placed at (x, y).
  static std::vector<COLORREF> Embossed(int w, int h, int x, int y, const std::vector<POINT>& ink) {
    // All highlights go in before any shadow, so the shadow wins where they meet. With ink at (0,
    // 0) and (1, 1), the highlight of the first falls on the shadow of the second. Indices are not
    // checked: each point, moved one right and down, must lie inside the picture.
    std::vector<COLORREF> out = Picture(w, h, kBack);
    for (POINT p : ink) out[(y + p.y + 1) * w + x + p.x + 1] = kHilight;
    for (POINT p : ink) out[(y + p.y) * w + x + p.x] = kShadow;
    return out;
  }
};

TEST_F(DrawStateTest, NormalIconsKeepTheirOwnSizeWhateverSizeIsPassed) {
  const HICON icon = MakeIcon(4, 3, [](int, int) { return 0xFF0000u; });
  Canvas canvas(12, 12, kBack);
  EXPECT_TRUE(DrawStateW(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 1, 10, 10,
                         DST_ICON | DSS_NORMAL));
  // The 4 x 3 icon placed at (2, 1) ends at (6, 4), although 10 x 10 was passed.
  EXPECT_PICTURE(canvas, Picture(12, 12, kBack, {{{2, 1, 6, 4}, RGB(255, 0, 0)}}));
  DestroyIcon(icon);
}

TEST_F(DrawStateTest, DisabledIconsEmbossTheInkThatTheMaskLetsThrough) {
  // 3 x 2: red, white, transparent red / transparent black, black, red.
  const HICON icon = MakeIcon(
      3, 2,
      [](int x, int y) { return (x == 1 && y == 0) ? 0xFFFFFFu : (x < 2 && y == 1) ? 0u : 0xFF0000u; },
      [](int x, int y) { return (x == 2 && y == 0) || (x == 0 && y == 1); });
  Canvas canvas(8, 6, kBack);
  // The image is drawn over white: a transparent pixel with a non-black
  // image inverts the white and so is ink as well.
  EXPECT_TRUE(DrawStateW(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 1, 0, 0,
                         DST_ICON | DSS_DISABLED));
  // Over white, the opaque red and black pixels (0, 0), (1, 1) and (2, 1) are ink. Transparent red
  // at (2, 0) gives white ^ red, which is cyan and so ink too. Opaque white at (1, 0) and
  // transparent black at (0, 1) both stay white and leave no mark.
  EXPECT_PICTURE(canvas, Embossed(8, 6, 2, 1, {{0, 0}, {2, 0}, {1, 1}, {2, 1}}));
  DestroyIcon(icon);
}

TEST_F(DrawStateTest, DisabledBitmapsEmbossTheirNonWhitePixels) {
  // Pixels with an odd x + y are white. Of the others, two are 0xFFFFFE, a single step from white,
  // and still count as ink: only exact white is left out.
  const HBITMAP bitmap =
      ColourBitmap(3, 2, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : x == 0 ? 0x123456u : 0xFFFFFEu; });
  Canvas canvas(8, 6, kBack);
  EXPECT_TRUE(DrawStateW(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 1, 2, 0, 0,
                         DST_BITMAP | DSS_DISABLED));
  EXPECT_PICTURE(canvas, Embossed(8, 6, 1, 2, {{0, 0}, {2, 0}, {1, 1}}));
  // The emboss follows the system colours of the moment.
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  plat::gdi::SetSysColorValue(COLOR_3DSHADOW, RGB(1, 1, 1));
  Canvas again(8, 6, kBack);
  DrawStateW(again.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 1, 2, 0, 0, DST_BITMAP | DSS_DISABLED);
  EXPECT_EQ(GetPixel(again.dc(), 1, 2), RGB(1, 1, 1));
  plat::gdi::SetSysColorValue(COLOR_3DSHADOW, shadow);
  DeleteObject(bitmap);
}

TEST_F(DrawStateTest, NormalBitmapsAreCutToTheSizeAndMonochromeOnesTakeTheDcColours) {
  // Even columns are 1 and take the background colour, odd ones are 0 and take the text colour.
  const HBITMAP mono = MaskBitmap(4, 2, [](int x, int) { return x % 2 == 0; });
  Canvas canvas(6, 3, kBack);
  SetTextColor(canvas.dc(), RGB(1, 2, 3));
  SetBkColor(canvas.dc(), RGB(4, 5, 6));
  EXPECT_TRUE(DrawStateW(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(mono), 0, 1, 1, 3, 5,
                         DST_BITMAP | DSS_NORMAL));
  // The width of 3 cuts off the fourth column, while the height of 5 is more than the bitmap's 2
  // rows and adds nothing: only rows 1 and 2 are painted.
  EXPECT_PICTURE(canvas, Picture(6, 3, kBack,
                                 {{{1, 1, 2, 3}, RGB(4, 5, 6)}, {{2, 1, 3, 3}, RGB(1, 2, 3)}, {{3, 1, 4, 3}, RGB(4, 5, 6)}}));
  DeleteObject(mono);
}

TEST_F(DrawStateTest, RefusesWhatItDoesNotDraw) {
  const HICON icon = MakeIcon(2, 2, [](int, int) { return 0u; });
  Canvas canvas(4, 4, kBack);
  // The handle is a valid icon, so the calls that pass it fail for another reason: the type asked
  // for, the effect, a negative width or an enormous size. The final picture check shows that no
  // refused call drew part of its image first.
  const LPARAM data = reinterpret_cast<LPARAM>(icon);
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, data, 0, 0, 0, 0, 0, 1 /* text */));
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, data, 0, 0, 0, 0, 0, DST_BITMAP));
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, data, 0, 0, 0, 0, 0, DST_ICON | 0x80 /* mono */));
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, data, 0, 0, 0, -1, 0, DST_ICON));
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, 12345, 0, 0, 0, 0, 0, DST_ICON));
  EXPECT_FALSE(DrawStateW(canvas.dc(), nullptr, nullptr, data, 0, 0, 0, 1 << 30, 1 << 30, DST_ICON | DSS_DISABLED));
  EXPECT_PICTURE(canvas, Picture(4, 4, kBack));
  DestroyIcon(icon);
}

}  // namespace
}  // namespace gdi_test
