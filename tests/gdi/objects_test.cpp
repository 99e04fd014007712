// Objects and their handles: stock objects, creation, GetObject, selection,
// deletion, and the refusal of handles that name nothing.
#include <cstring>
#include <limits>

#include "canvas.h"

namespace gdi_test {
namespace {

using plat::gdi::LiveObjectCount;

// Reads stock objects back through GetObjectW, then deletes several of them. DeleteObject reports
// success on a stock object but leaves it in place, so the same index still gives a working handle
// and the live count does not move.
TEST(Objects, StockObjectsDescribeThemselvesAndSurviveDeletion) {
  struct BrushCase {
    int index;
    UINT style;
    COLORREF color;
  } brushes[] = {{WHITE_BRUSH, BS_SOLID, 0xFFFFFF}, {LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0}, {GRAY_BRUSH, BS_SOLID, 0x808080},
                 {DKGRAY_BRUSH, BS_SOLID, 0x404040}, {BLACK_BRUSH, BS_SOLID, 0},          {NULL_BRUSH, BS_NULL, 0}};
  for (const BrushCase& c : brushes) {
    LOGBRUSH log{};
    // GetObjectW returns the number of bytes written, so equality with the structure's size means
    // it was filled completely.
    ASSERT_EQ(GetObjectW(GetStockObject(c.index), sizeof log, &log), static_cast<int>(sizeof log)) << c.index;
    EXPECT_EQ(log.lbStyle, c.style) << c.index;
    EXPECT_EQ(log.lbColor, c.color) << c.index;
  }
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));

  struct PenCase {
    int index;
    UINT style;
    COLORREF color;
  } pens[] = {{WHITE_PEN, PS_SOLID, 0xFFFFFF}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
  for (const PenCase& c : pens) {
    LOGPEN log{};
    ASSERT_EQ(GetObjectW(GetStockObject(c.index), sizeof log, &log), static_cast<int>(sizeof log)) << c.index;
    EXPECT_EQ(log.lopnStyle, c.style) << c.index;
    EXPECT_EQ(log.lopnColor, c.color) << c.index;
  }

  LOGFONTW gui{}, system{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), static_cast<int>(sizeof gui));
  // A negative height asks for a character height, a positive one for a cell height. Eight points
  // at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(gui.lfHeight, -11);
  EXPECT_EQ(std::wstring(gui.lfFaceName), L"MS Shell Dlg");
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system), static_cast<int>(sizeof system));
  EXPECT_EQ(system.lfHeight, 16);
  EXPECT_EQ(system.lfWeight, FW_BOLD);
  EXPECT_EQ(std::wstring(system.lfFaceName), L"System");

  const std::size_t before = LiveObjectCount();
  for (int index : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
    EXPECT_TRUE(DeleteObject(GetStockObject(index))) << index;
    // The expected kind follows from the order of the stock indices: brushes 0 to 5, pens 6 to 8,
    // fonts from 10 on. NULL_PEN is 8, so it falls in the pen range; DEFAULT_GUI_FONT is 17, so it
    // is a font.
    EXPECT_EQ(GetObjectType(GetStockObject(index)), index >= SYSTEM_FONT ? DWORD{OBJ_FONT}
                                                     : index >= WHITE_PEN  ? DWORD{OBJ_PEN}
                                                                           : DWORD{OBJ_BRUSH});
  }
  // System colour brushes are shared in the same way: deletion succeeds and frees nothing.
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(LiveObjectCount(), before);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  // 9 is the gap between NULL_PEN at 8 and the first font at 10, and 18 comes right after
  // DEFAULT_GUI_FONT.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(18), nullptr);
}

TEST(Objects, CreatedObjectsReportWhatTheyWereMadeWith) {
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  LOGPEN logPen{};
  EXPECT_EQ(GetObjectW(pen, sizeof logPen, &logPen), static_cast<int>(sizeof logPen));
  EXPECT_EQ(logPen.lopnWidth.x, 1);
  EXPECT_EQ(logPen.lopnColor, RGB(1, 2, 3));

  const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGBRUSH logBrush{};
  EXPECT_EQ(GetObjectW(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush));
  EXPECT_EQ(logBrush.lbStyle, UINT{BS_SOLID});
  EXPECT_EQ(logBrush.lbColor, RGB(4, 5, 6));

  // A face name without its terminator is cut, never read past.
  LOGFONTW in{};
  in.lfHeight = 35;
  in.lfWeight = FW_BOLD;
  // Fills the whole array, including the last slot where the terminator would normally be.
  for (wchar_t& c : in.lfFaceName) c = L'B';
  const HFONT font = CreateFontIndirectW(&in);
  LOGFONTW out{};
  EXPECT_EQ(GetObjectW(font, sizeof out, &out), static_cast<int>(sizeof out));
  EXPECT_EQ(out.lfHeight, 35);
  EXPECT_EQ(out.lfWeight, FW_BOLD);
  // LF_FACESIZE is 32, so 31 letters remain and the last slot holds the terminator that
  // std::wstring needs to find the end.
  EXPECT_EQ(std::wstring(out.lfFaceName), std::wstring(LF_FACESIZE - 1, L'B'));

  // A null buffer asks for the size needed. With a buffer, one byte too few gives 0 and no partial
  // copy is reported.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
  EXPECT_EQ(GetObjectW(font, sizeof out - 1, &out), 0);
  EXPECT_EQ(GetObjectType(pen), DWORD{OBJ_PEN});
  EXPECT_EQ(GetObjectType(brush), DWORD{OBJ_BRUSH});
  EXPECT_EQ(GetObjectType(font), DWORD{OBJ_FONT});
  for (HGDIOBJ object : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font)}) EXPECT_TRUE(DeleteObject(object));

  // Styles this layer does not draw are refused rather than drawn wrongly.
  EXPECT_EQ(CreatePen(1 /* dashed */, 1, 0), nullptr);
  // Width 1 is accepted above; 2 and negative widths are refused.
  EXPECT_EQ(CreatePen(PS_SOLID, 2, 0), nullptr);
  EXPECT_EQ(CreatePen(PS_SOLID, -1, 0), nullptr);
  // Style 2 is BS_HATCHED.
  const LOGBRUSH hatched{2, 0, 0};
  EXPECT_EQ(CreateBrushIndirect(&hatched), nullptr);
  EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
  EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

// Rows are padded to 16 bits, so the width in bytes is (w * bpp + 15) / 16 * 2. For 17 pixels at 1
// bpp that is 32 / 16 * 2 = 4, and for 25 pixels at 32 bpp 815 / 16 * 2 = 100.
TEST(Objects, BitmapsDescribeThemselvesWithWordAlignedRows) {
  struct Case {
    int w, h;
    UINT bpp;
    LONG widthBytes;
  } cases[] = {{1, 1, 1, 2}, {16, 2, 1, 2}, {17, 2, 1, 4}, {25, 25, 1, 4}, {25, 25, 32, 100}, {3, 1, 32, 12}};
  for (const Case& c : cases) {
    const HBITMAP bitmap = CreateBitmap(c.w, c.h, 1, c.bpp, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, c.w);
    EXPECT_EQ(info.bmHeight, c.h);
    EXPECT_EQ(info.bmWidthBytes, c.widthBytes) << c.w << "x" << c.h << "x" << c.bpp;
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, c.bpp);
    // A device-dependent bitmap does not expose its memory, so the pointer is null although the
    // other fields are filled.
    EXPECT_EQ(info.bmBits, nullptr);
    EXPECT_EQ(GetObjectType(bitmap), DWORD{OBJ_BITMAP});
    DeleteObject(bitmap);
  }
}

TEST(Objects, CreateBitmapReadsWordAlignedBitsAndZeroFillsWithout) {
  // 1 bpp, 10 x 2: each row is one WORD plus nothing; bits are MSB first.
  const BYTE mono[] = {0b10100000, 0b01000000, 0b00000000, 0b11000000};
  // Ten pixels take two bytes a row, and pixels 8 and 9 are the top two bits of the second byte.
  // In the first row that byte is 0b01000000, so pixel 8 is clear and pixel 9 is set.
  const HBITMAP m = CreateBitmap(10, 2, 1, 1, mono);
  const auto image = plat::gdi::BitmapImage(m);
  ASSERT_TRUE(image);
  // A set bit is stored as white and a clear one as 0, so monochrome images are held in the same
  // 32-bit pixels as colour ones.
  const std::uint32_t W = 0xFFFFFF;
  EXPECT_EQ(image->Row(0)[0], W);
  EXPECT_EQ(image->Row(0)[1], 0u);
  EXPECT_EQ(image->Row(0)[2], W);
  EXPECT_EQ(image->Row(0)[9], W);
  EXPECT_EQ(image->Row(0)[8], 0u);
  EXPECT_EQ(image->Row(1)[8], W);
  EXPECT_EQ(image->Row(1)[9], W);
  EXPECT_EQ(image->Row(1)[0], 0u);

  const BYTE colour[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const HBITMAP c = CreateBitmap(2, 1, 1, 32, colour);
  // The four bytes are read as one little-endian value, so 0x11 ends up lowest. The top byte,
  // 0x44, is kept as given and not cleared.
  EXPECT_EQ(plat::gdi::BitmapImage(c)->Row(0)[0], 0x44332211u);
  EXPECT_EQ(plat::gdi::BitmapImage(c)->Row(0)[1], 0x88776655u);

  const HBITMAP blank = CreateBitmap(3, 3, 1, 32, nullptr);
  const auto blankImage = plat::gdi::BitmapImage(blank);
  for (std::uint32_t p : blankImage->Pixels()) EXPECT_EQ(p, 0u);
  for (HBITMAP b : {m, c, blank}) DeleteObject(b);
}

TEST(Objects, CreateBitmapRefusesWhatItCannotMake) {
  const std::size_t before = LiveObjectCount();
  const int big = std::numeric_limits<int>::max();
  // The rows cover negative extents, the depths 8 and 24, a second plane and sizes that are too
  // large. The last one needs 2^28 pixels of 4 bytes, 2^30 bytes, which still fits in an int, so
  // it is refused for its size and not because of an overflow.
  struct Case {
    int w, h;
    UINT planes, bpp;
  } refused[] = {{-1, 4, 1, 32}, {4, -1, 1, 1}, {4, 4, 1, 8}, {4, 4, 1, 24}, {4, 4, 2, 1}, {big, big, 1, 32},
                 {big, 2, 1, 1}, {1 << 14, 1 << 14, 1, 32}};
  for (const Case& c : refused) {
    EXPECT_EQ(CreateBitmap(c.w, c.h, c.planes, c.bpp, nullptr), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
  }
  // A huge size with bits given fails before a byte is read.
  const BYTE one = 0;
  EXPECT_EQ(CreateBitmap(big, big, 1, 32, &one), nullptr);
  EXPECT_EQ(LiveObjectCount(), before);

  // No area gives the shared 1 x 1 monochrome bitmap.
  const HBITMAP empty = CreateBitmap(0, 5, 1, 32, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(empty, sizeof info, &info), static_cast<int>(sizeof info));
  // Zero width drops the rest of the request too: 0 x 5 at 32 bits per pixel comes back as 1 x 1
  // at 1 bit.
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // As with stock objects, deletion reports success and the shared bitmap stays valid.
  EXPECT_TRUE(DeleteObject(empty));
  EXPECT_EQ(GetObjectType(empty), DWORD{OBJ_BITMAP});
}

// CreateCompatibleBitmap takes its depth from what the DC holds at that moment. The same memory DC
// therefore gives a monochrome bitmap before a colour one is selected into it and a 32-bit one
// afterwards.
TEST(Objects, CompatibleBitmapsFollowTheDc) {
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAP info{};
  // A memory DC starts with a 1 x 1 monochrome bitmap.
  const HGDIOBJ initial = GetCurrentObject(memory, OBJ_BITMAP);
  GetObjectW(initial, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);

  const HBITMAP fromScreen = CreateCompatibleBitmap(screen, 5, 4);
  GetObjectW(fromScreen, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // The memory DC still holds its initial monochrome bitmap here, so the result has 1 bit per
  // pixel even though the DC was made from the screen.
  const HBITMAP fromMonoDc = CreateCompatibleBitmap(memory, 5, 4);
  GetObjectW(fromMonoDc, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  SelectObject(memory, fromScreen);
  const HBITMAP fromColourDc = CreateCompatibleBitmap(memory, 5, 4);
  GetObjectW(fromColourDc, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(CreateCompatibleBitmap(memory, -1, 4), nullptr);
  // A null DC is refused here, while CreateCompatibleDC accepts one.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 4), nullptr);

  // The initial bitmap goes back first, because DeleteObject refuses a bitmap that is still
  // selected and fromScreen is deleted next.
  SelectObject(memory, initial);
  for (HBITMAP b : {fromScreen, fromMonoDc, fromColourDc}) EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

// SelectObject chooses the slot by the kind of the object it is given, so each call returns the
// former pen, brush or font and leaves the other slots alone. The first three results also show
// what a new memory DC starts with.
TEST(Objects, SelectObjectReturnsThePreviousObjectOfThatKind) {
  const std::size_t before = LiveObjectCount();
  const HDC dc = CreateCompatibleDC(nullptr);
  const HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const HBRUSH brush = CreateSolidBrush(0);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  // Putting the stock objects back releases the pen and brush, so the deletions below free them at
  // once.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  // A DC is a live handle, but not of a kind that can be selected.
  EXPECT_EQ(SelectObject(dc, dc), nullptr);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(LiveObjectCount(), before);
}

// A bitmap has one holder at a time. While DC a holds it, selection into b and deletion both fail
// without harming it; once a gives it back, b can take it.
TEST(Objects, ABitmapIsSelectedIntoOneDcAtATimeAndNotDeletedThere) {
  const std::size_t before = LiveObjectCount();
  const HDC a = CreateCompatibleDC(nullptr);
  const HDC b = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  // The initial bitmap is kept, since selecting it again is how DC a lets go of the test's bitmap.
  const HGDIOBJ initial = SelectObject(a, bitmap);
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectType(bitmap), DWORD{OBJ_BITMAP});
  EXPECT_EQ(SelectObject(a, initial), bitmap);
  EXPECT_NE(SelectObject(b, bitmap), nullptr);
  // Deleting the DC lets go of its bitmap.
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_EQ(LiveObjectCount(), before);
}

// Pens and brushes differ from bitmaps: deleting one while it is selected succeeds, but the object
// lives on until the DC lets go of it. The live count makes that delay visible.
TEST(Objects, APenOrBrushDeletedWhileSelectedIsFreedWhenDeselected) {
  const std::size_t before = LiveObjectCount();
  const HDC dc = CreateCompatibleDC(nullptr);
  const HDC other = CreateCompatibleDC(nullptr);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
  const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  // The DC still draws with them; the caller's handles no longer work.
  EXPECT_EQ(GetObjectW(pen, 0, nullptr), 0);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(other, pen), nullptr);
  // The four are the two DCs, the pen and the brush. Deselecting the pen leaves three, and
  // deleting dc takes the DC and its brush together, which leaves just the other DC.
  EXPECT_EQ(LiveObjectCount(), before + 4);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_EQ(LiveObjectCount(), before + 3);
  // Deleting the DC frees the brush it still held.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(LiveObjectCount(), before + 1);
  EXPECT_TRUE(DeleteDC(other));
}

// Every call refuses handles that name nothing: null, made up, of another
// kind, or freed.
TEST(Objects, CallsRefuseHandlesThatNameNothing) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  const HDC freedDc = CreateCompatibleDC(nullptr);
  DeleteDC(freedDc);
  const HBRUSH freedBrush = CreateSolidBrush(0);
  DeleteObject(freedBrush);
  // Counted after the setup, so a refused call below that still created or freed something would
  // show up at the end.
  const std::size_t before = LiveObjectCount();

  const auto made = [](std::uintptr_t v) { return reinterpret_cast<HDC>(v); };
  // The live pen and bitmap are in the list because a handle may be valid and still be of the
  // wrong kind for a DC parameter.
  const HDC badDcs[] = {nullptr, made(1), made(0x47000001), made(~std::uintptr_t{0}), freedDc,
                        reinterpret_cast<HDC>(pen), reinterpret_cast<HDC>(bitmap)};
  const RECT r{0, 0, 2, 2};
  const POINT points[] = {{0, 0}, {1, 1}};
  POINT p{};
  for (HDC bad : badDcs) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(bad));
    EXPECT_EQ(SelectObject(bad, pen), nullptr);
    EXPECT_FALSE(DeleteDC(bad));
    EXPECT_EQ(ReleaseDC(nullptr, bad), 0);
    // Null is left out here because CreateCompatibleDC(nullptr) is a valid call that makes a new
    // DC, which would also upset the live count.
    if (bad) {
      EXPECT_EQ(CreateCompatibleDC(bad), nullptr);
    }
    EXPECT_EQ(CreateCompatibleBitmap(bad, 2, 2), nullptr);
    EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
    EXPECT_EQ(GetBkMode(bad), 0);
    // Colour calls report failure with CLR_INVALID, since 0 would be a valid black; the mode calls
    // can use 0 because no background mode has that value.
    EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(bad), CLR_INVALID);
    EXPECT_FALSE(MoveToEx(bad, 1, 1, &p));
    EXPECT_FALSE(LineTo(bad, 1, 1));
    EXPECT_FALSE(::Polyline(bad, points, 2));
    EXPECT_EQ(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(FrameRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(InvertRect(bad, &r));
    EXPECT_FALSE(DrawFocusRect(bad, &r));
    EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, PATCOPY));
    // The bad DC is tried as the destination and then as the source, with a good DC on the other
    // side.
    EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
    EXPECT_FALSE(ExtTextOutW(bad, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    RECT box{};
    EXPECT_EQ(GetClipBox(bad, &box), ERROR);
    EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSX), 0);
    EXPECT_FALSE(SetViewportOrgEx(bad, 0, 0, nullptr));
    // The bitmap passed here is valid, so the bad DC is what causes the refusal.
    EXPECT_FALSE(DrawStateW(bad, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, 0, 0, DST_BITMAP));
  }
  // Small values up to 31 are system colour indices to FillRect, so the
  // made-up ones here lie above.
  const HGDIOBJ badObjects[] = {nullptr, reinterpret_cast<HGDIOBJ>(32), reinterpret_cast<HGDIOBJ>(0x47000001),
                                freedBrush, dc};
  for (HGDIOBJ bad : badObjects) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(bad));
    EXPECT_FALSE(DeleteObject(bad));
    EXPECT_EQ(SelectObject(dc, bad), nullptr);
    EXPECT_EQ(GetObjectW(bad, sizeof(BITMAP), &p), 0);
    // The DC is the one entry that names a live object, so GetObjectType would report its kind.
    // Null stands in for it to keep the expected 0 true for the whole list.
    EXPECT_EQ(GetObjectType(bad == dc ? nullptr : bad), 0u);
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(bad)), 0);
  }
  // Null pointers where a result or input is expected.
  EXPECT_EQ(FillRect(dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_FALSE(GetCurrentPositionEx(dc, nullptr));
  EXPECT_FALSE(GetViewportOrgEx(dc, nullptr));
  EXPECT_EQ(GetClipBox(dc, nullptr), ERROR);
  // A null string is refused because the count says 3 characters. With a count of 0 a null string
  // is acceptable.
  EXPECT_FALSE(ExtTextOutW(dc, 0, 0, 0, nullptr, nullptr, 3, nullptr));
  EXPECT_EQ(LiveObjectCount(), before);
  DeleteObject(bitmap);
  DeleteObject(pen);
  DeleteDC(dc);
}

// Each setter returns the value it replaces, so the chain of calls checks the defaults first and
// then the values set just before.
TEST(Objects, DcStateStartsAtTheDefaultsAndReturnsPreviousValues) {
  const HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // The modes are TRANSPARENT, 1, and OPAQUE, 2. Any other value returns 0 and leaves the mode
  // alone, as the next line confirms.
  EXPECT_EQ(SetBkMode(dc, 3), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), 0xFFFFFFu);
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), 0u);
  EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
  POINT origin{};
  // The pointer for the previous origin may be null. The second call passes one and gets back the
  // 7 and 8 set here.
  EXPECT_TRUE(SetViewportOrgEx(dc, 7, 8, nullptr));
  EXPECT_TRUE(SetViewportOrgEx(dc, 1, 1, &origin));
  EXPECT_EQ(origin.x, 7);
  EXPECT_EQ(origin.y, 8);
  EXPECT_EQ(GetObjectType(dc), DWORD{OBJ_MEMDC});
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  DeleteDC(dc);
}

}  // namespace
}  // namespace gdi_test
