// Block transfers: raster operations, monochrome/colour conversion, masking,
// overlap and the edges of the source.
#include <cstring>

#include "canvas.h"

namespace gdi_test {
namespace {

// A memory DC holding a monochrome bitmap made from rows of '#' (1, white)
// and '.' (0, black).
class MonoCanvas {
 public:
  // The first row sets the width, so the list must not be empty and no later row may be shorter
  // than the first: the loop reads row[x] for x up to w_ - 1 in each row.
  explicit MonoCanvas(std::initializer_list<const char*> rows) {
    w_ = static_cast<int>(std::strlen(*rows.begin()));
    h_ = static_cast<int>(rows.size());
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, w_, h_);  // the DC's own bitmap is monochrome
    previous_ = SelectObject(dc_, bitmap_);
    int y = 0;
    for (const char* row : rows) {
      for (int x = 0; x < w_; ++x) SetPixel(dc_, x, y, row[x] == '#' ? 0xFFFFFF : 0);
      ++y;
    }
  }
  // The DC gets its own bitmap back first, because GDI does not delete a bitmap that is still
  // selected into a DC.
  ~MonoCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

  // Exact white prints as '#' and any other value as '.', so the result can be compared with the
  // strings the constructor takes.
  std::string Row(int y) const {
    std::string out;
    for (int x = 0; x < w_; ++x) out += GetPixel(dc_, x, y) == 0xFFFFFF ? '#' : '.';
    return out;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// A 1 in the mask becomes the destination's background colour and a 0 its text colour: "#.#."
// turns into back, text, back, text.
TEST(Blit, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  MonoCanvas mask({"#.#.", "..##"});
  Canvas face(4, 2, RGB(9, 9, 9));
  const COLORREF text = RGB(1, 2, 3), back = RGB(200, 100, 50);
  SetTextColor(face.dc(), text);
  SetBkColor(face.dc(), back);
  // The source DC's own colours play no part.
  SetTextColor(mask.dc(), RGB(7, 7, 7));
  SetBkColor(mask.dc(), RGB(8, 8, 8));
  ASSERT_TRUE(BitBlt(face.dc(), 0, 0, 4, 2, mask.dc(), 0, 0, SRCCOPY));
  EXPECT_PICTURE(face, (std::vector<COLORREF>{back, text, back, text, text, text, back, back}));
}

// The match with the background colour is exact and has nothing to do with brightness: RGB(10,
// 200, 31) is one step of blue away from the key and becomes 0, and so does white.
TEST(Blit, ColourSourceBecomesOneWhereItEqualsTheSourceBackground) {
  Canvas image(4, 1, 0);
  const COLORREF key = RGB(10, 200, 30);
  SetPixel(image.dc(), 0, 0, key);
  SetPixel(image.dc(), 1, 0, RGB(10, 200, 31));
  SetPixel(image.dc(), 2, 0, key);
  SetPixel(image.dc(), 3, 0, 0xFFFFFF);
  SetBkColor(image.dc(), key);
  MonoCanvas mono({"...."});
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, image.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(mono.Row(0), "#.#.");
}

// An image drawn through its mask: the mask's white shows the face, its black
// takes the image's pixels.
TEST(Blit, AndThenOrPutsAMaskedImageOnAFace) {
  // SRCAND multiplies the face by the mask: white & face keeps the face and black & face leaves 0.
  // SRCPAINT then ORs the image in, which works only because the image is black wherever the mask
  // is white; a colour there would mix with the face.
  const COLORREF face = RGB(77, 77, 77), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
  MonoCanvas mask({"#..#", "#.##"});
  Canvas image(4, 2, 0);
  SetPixel(image.dc(), 1, 0, red);
  SetPixel(image.dc(), 2, 0, green);
  SetPixel(image.dc(), 1, 1, red);
  Canvas target(4, 2, face);  // default DC colours: text black, background white
  BitBlt(target.dc(), 0, 0, 4, 2, mask.dc(), 0, 0, SRCAND);
  BitBlt(target.dc(), 0, 0, 4, 2, image.dc(), 0, 0, SRCPAINT);
  EXPECT_PICTURE(target, (std::vector<COLORREF>{face, red, green, face, face, red, face, face}));
}

TEST(Blit, RasterOperationsCombinePatternSourceAndDestination) {
  // The red bytes 0xF0, 0xCC and 0xAA hold each of the eight combinations of pattern, source and
  // destination bits once, so a wrong operation shows in red alone. For the last case, 0xAA ^ 0xF0
  // = 0x5A, & 0xCC = 0x48, ^ 0xF0 = 0xB8, which is also the third byte from the right in
  // 0x00B8074A.
  const COLORREF P = RGB(0xF0, 0x0F, 0x55), S = RGB(0xCC, 0x33, 0xA5), D = RGB(0xAA, 0x66, 0x0F);
  // Works out the expected colour one channel at a time. The & 0xFF drops the high bits that ~
  // sets in an int.
  const auto op = [](auto f) {
    return RGB(f(0xF0, 0xCC, 0xAA) & 0xFF, f(0x0F, 0x33, 0x66) & 0xFF, f(0x55, 0xA5, 0x0F) & 0xFF);
  };
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"SRCPAINT", SRCPAINT, op([](int, int s, int d) { return s | d; })},
      {"SRCAND", SRCAND, op([](int, int s, int d) { return s & d; })},
      {"SRCINVERT", SRCINVERT, op([](int, int s, int d) { return s ^ d; })},
      {"SRCERASE", SRCERASE, op([](int, int s, int d) { return s & ~d; })},
      {"NOTSRCCOPY", NOTSRCCOPY, op([](int, int s, int) { return ~s; })},
      {"NOTSRCERASE", NOTSRCERASE, op([](int, int s, int d) { return ~(s | d); })},
      {"MERGECOPY", MERGECOPY, op([](int p, int s, int) { return p & s; })},
      {"MERGEPAINT", MERGEPAINT, op([](int, int s, int d) { return ~s | d; })},
      {"PATCOPY", PATCOPY, P},
      {"PATPAINT", PATPAINT, op([](int p, int s, int d) { return p | ~s | d; })},
      {"PATINVERT", PATINVERT, op([](int p, int, int d) { return p ^ d; })},
      {"DSTINVERT", DSTINVERT, op([](int, int, int d) { return ~d; })},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
      {"ink where the source is 0, keep where 1", 0x00B8074A, op([](int p, int s, int d) { return ((d ^ p) & s) ^ p; })},
  };
  // One source serves all cases as it is only read, while the destination is made anew in the loop
  // since each operation overwrites it.
  Canvas source(1, 1, S);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dest(1, 1, D);
    const HBRUSH brush = CreateSolidBrush(P);
    const HGDIOBJ old = SelectObject(dest.dc(), brush);
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), c.expected);
    // The brush leaves the DC before it is deleted.
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

TEST(Blit, SourceCopyKeepsAlphaAndOtherColoursWriteNone) {
  // The bytes lie in memory as blue, green, red, alpha, so they read back as 0x80302010. The
  // untouched neighbour shows that a brush fill leaves alpha 0.
  const BYTE bits[] = {0x10, 0x20, 0x30, 0x80};
  const HBITMAP withAlpha = CreateBitmap(1, 1, 1, 32, bits);
  const HDC source = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(source, withAlpha);
  Canvas dest(2, 1, RGB(1, 1, 1));
  BitBlt(dest.dc(), 0, 0, 1, 1, source, 0, 0, SRCCOPY);
  EXPECT_EQ(dest.Raw(0, 0), 0x80302010u);
  EXPECT_EQ(dest.Raw(1, 0), 0x00010101u);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(withAlpha);
}

TEST(Blit, OverlappingAreasOfOneBitmapCopyAsIfReadFirst) {
  Canvas canvas(6, 2, 0);
  for (int x = 0; x < 6; ++x) SetPixel(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
  // Columns 0 to 4 move to 1 to 5. Copying from left to right in place would read pixels already
  // overwritten and spread column 0's black over the row; instead 0, 10, 20, 30, 40 arrive intact.
  BitBlt(canvas.dc(), 1, 0, 5, 1, canvas.dc(), 0, 0, SRCCOPY);
  EXPECT_PICTURE(canvas, (std::vector<COLORREF>{0, 0, RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0),
                                                0, 0, 0, 0, 0, 0}));
  // Row 0 now holds 0, 0, 10, 20, 30, 40 in red, so starting at column 2 gives 10, 20, 30, 40.
  BitBlt(canvas.dc(), 0, 1, 4, 1, canvas.dc(), 2, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 1), RGB(10, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 1), RGB(40, 0, 0));
}

TEST(Blit, PixelsWhoseSourceLiesOutsideTheSourceAreLeftAlone) {
  Canvas source(2, 2, RGB(5, 5, 5));
  Canvas dest(4, 4, RGB(9, 9, 9));
  // With the source origin at (-1, -1), destination pixel (x, y) reads source (x - 1, y - 1). That
  // lies in the 2 x 2 source only for x and y of 1 and 2, hence the rectangle {1, 1, 3, 3}.
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), -1, -1, SRCCOPY));
  EXPECT_PICTURE(dest, Picture(4, 4, RGB(9, 9, 9), {{{1, 1, 3, 3}, RGB(5, 5, 5)}}));
  // A source offset far outside and a negative width both count as success, and the second picture
  // check proves that neither changed a pixel.
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 1 << 30, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, -4, 4, source.dc(), 0, 0, SRCCOPY));
  EXPECT_PICTURE(dest, Picture(4, 4, RGB(9, 9, 9), {{{1, 1, 3, 3}, RGB(5, 5, 5)}}));
}

TEST(Blit, TheDisplayIsNoSourceAndDrawsNothing) {
  const HDC screen = GetDC(nullptr);
  Canvas canvas(2, 2, RGB(3, 3, 3));
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
  // Drawing to the display reports success, yet GetPixel finds nothing to read there, so callers
  // can't learn from the return value that no pixel was stored.
  EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 2, canvas.dc(), 0, 0, SRCCOPY));
  const RECT r{0, 0, 2, 2};
  EXPECT_EQ(FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetObjectType(screen), DWORD{OBJ_DC});
  EXPECT_FALSE(DeleteDC(screen));
  // The first release ends the DC's life, so a second one returns 0.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(Blit, DrawingOnAMonochromeBitmapKeepsBlackAndWhite) {
  MonoCanvas mono({"....", "...."});
  const RECT r{0, 0, 2, 2};
  const HBRUSH light = CreateSolidBrush(RGB(200, 200, 200));
  // The grey of 200 becomes white, giving "##" at the left of both rows. SetPixel returns the
  // colour really stored: 100 goes to black and 130 to white. Inverting column 2 then turns its
  // black into white, so the rows end as "###." and "####".
  FillRect(mono.dc(), &r, light);
  DeleteObject(light);
  EXPECT_EQ(SetPixel(mono.dc(), 3, 0, RGB(100, 100, 100)), 0u);
  EXPECT_EQ(SetPixel(mono.dc(), 3, 1, RGB(130, 130, 130)), 0xFFFFFFu);
  PatBlt(mono.dc(), 2, 0, 1, 2, DSTINVERT);
  EXPECT_EQ(mono.Row(0), "###.");
  EXPECT_EQ(mono.Row(1), "####");
  EXPECT_EQ(GetPixel(mono.dc(), 2, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace gdi_test
