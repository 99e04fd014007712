// DCs on scaled window surfaces: the caller draws in logical pixels, the
// surface holds device pixels, and what is read back is logical again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/scale_factor.h"
#include "gdi/window_system.h"

namespace gdi_test {
namespace {

// Draws through DCs on surfaces of several scales and checks that shapes land on the scaled edges
// and read back as logical pixels. Each test builds a ScaledSurface, draws in logical coordinates,
// then compares raw device pixels through At and Inside, or logical ones through GetPixel. The
// suite runs once per scale, from 4 to 10 quarters, so fractional scales are checked beside whole
// ones.
constexpr std::uint32_t kBackPixel = 0x0A141E;
// The same colour as kBackPixel in the other byte order: a COLORREF keeps red in the low byte, so
// this is 0x1E140A.
constexpr COLORREF kBack = RGB(0x0A, 0x14, 0x1E);
constexpr COLORREF kInk = RGB(200, 40, 60);
constexpr std::uint32_t kInkPixel = 0xC8283C;

struct ScaledSurface {
  explicit ScaledSurface(int quarters, SIZE logical = {12, 8}, RECT clip = {0, 0, 12, 8})
      : scale(plat::ScaleFactor::FromQuarters(quarters)) {
    // Both sides go through ToDevice, so the surface ends on the scaled outer edges: 12 x 8 at 5
    // quarters makes 15 x 10.
    surface = std::make_shared<plat::Surface>(*plat::Surface::Create(static_cast<int>(scale.ToDevice(logical.cx)),
                                                                      static_cast<int>(scale.ToDevice(logical.cy))));
    for (std::uint32_t& p : surface->Pixels()) p = kBackPixel;
    // The clip is in logical pixels too, so {0, 0, 12, 8} covers the surface at every scale.
    dc = plat::gdi::CreateSurfaceDc(surface, {0, 0}, std::span<const RECT>(&clip, 1), scale);
  }
  ~ScaledSurface() { plat::gdi::DestroySurfaceDc(dc); }
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    return surface->Row(static_cast<int>(y))[x] & 0xFFFFFF;
  }
  // Device pixel (x, y) lies in the logical rectangle's scaled edges.
  bool Inside(const RECT& r, std::int64_t x, std::int64_t y) const {
    // Half-open on the scaled edges, so neighbouring logical pixels neither overlap nor leave a
    // gap: at 6 quarters, logical {2, 4} becomes device 3 up to but not including 6.
    return x >= scale.ToDevice(r.left) && x < scale.ToDevice(r.right) && y >= scale.ToDevice(r.top) &&
           y < scale.ToDevice(r.bottom);
  }

  plat::ScaleFactor scale;
  std::shared_ptr<plat::Surface> surface;
  HDC dc = nullptr;
};

class ScaledDc : public ::testing::TestWithParam<int> {};

TEST_P(ScaledDc, FillsFramesAndLinesLandOnTheScaledEdges) {
  ScaledSurface s(GetParam());
  const HBRUSH brush = CreateSolidBrush(kInk);
  const RECT fill{1, 1, 4, 3};
  FillRect(s.dc, &fill, brush);
  const RECT frame{5, 1, 10, 6};
  FrameRect(s.dc, &frame, brush);
  DeleteObject(brush);
  const HPEN pen = CreatePen(PS_SOLID, 0, kInk);
  const HGDIOBJ old = SelectObject(s.dc, pen);
  MoveToEx(s.dc, 1, 6, nullptr);
  // LineTo leaves out its end point, so the line covers x 1 to 3 and matches {1, 6, 4, 7} below.
  LineTo(s.dc, 4, 6);
  SelectObject(s.dc, old);
  DeleteObject(pen);

  const RECT inked[] = {fill,
                        {5, 1, 10, 2},
                        {5, 5, 10, 6},
                        {5, 2, 6, 5},
                        {9, 2, 10, 5},
                        {1, 6, 4, 7}};
  for (std::int64_t y = 0; y < s.surface->Height(); ++y) {
    for (std::int64_t x = 0; x < s.surface->Width(); ++x) {
      bool want = false;
      for (const RECT& r : inked) want = want || s.Inside(r, x, y);
      ASSERT_EQ(s.At(x, y), want ? kInkPixel : kBackPixel) << x << "," << y;
    }
  }
}

TEST_P(ScaledDc, PixelsAreReadAndWrittenAsLogicalPixels) {
  ScaledSurface s(GetParam());
  EXPECT_EQ(SetPixel(s.dc, 3, 2, kInk), kInk);
  EXPECT_EQ(GetPixel(s.dc, 3, 2), kInk);
  EXPECT_EQ(GetPixel(s.dc, 4, 2), kBack);
  // Column 12 is one past the logical width, though at 8 quarters the surface does have a device
  // column 12.
  EXPECT_EQ(GetPixel(s.dc, 12, 2), CLR_INVALID);
  for (std::int64_t y = 0; y < s.surface->Height(); ++y) {
    for (std::int64_t x = 0; x < s.surface->Width(); ++x) {
      ASSERT_EQ(s.At(x, y), s.Inside({3, 2, 4, 3}, x, y) ? kInkPixel : kBackPixel) << x << "," << y;
    }
  }
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 12);
  EXPECT_EQ(box.bottom, 8);
}

// What a see-through control does: copy the window's pixels under it into a
// bitmap of its logical size, and later copy them back.
TEST_P(ScaledDc, AWindowCopiedIntoABitmapComesBackAtLogicalSize) {
  ScaledSurface s(GetParam());
  const HBRUSH brush = CreateSolidBrush(kInk);
  const RECT fill{2, 2, 5, 5};
  FillRect(s.dc, &fill, brush);
  DeleteObject(brush);
  const HDC memory = CreateCompatibleDC(s.dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(s.dc, 6, 5);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(BitBlt(memory, 0, 0, 6, 5, s.dc, 1, 1, SRCCOPY));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The copy started at (1, 1), so bitmap pixel (x, y) holds window pixel (x + 1, y + 1).
      const bool ink = x + 1 >= 2 && x + 1 < 5 && y + 1 >= 2 && y + 1 < 5;
      EXPECT_EQ(GetPixel(memory, x, y), ink ? kInk : kBack) << x << "," << y;
    }
  }
  // Back into the window elsewhere: a flat area stays flat when enlarged.
  ASSERT_TRUE(BitBlt(s.dc, 6, 0, 6, 5, memory, 0, 0, SRCCOPY));
  // Bitmap pixel (2, 2) lands on (8, 2); it came from window pixel (3, 3), inside the fill.
  EXPECT_EQ(GetPixel(s.dc, 8, 2), kInk);
  EXPECT_EQ(s.At(s.scale.CentreOf(8), s.scale.CentreOf(2)), kInkPixel);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST_P(ScaledDc, TheFocusRectangleIsDottedInLogicalPixelsAndASecondOneRestores) {
  ScaledSurface s(GetParam());
  const plat::Surface before = s.surface->Clone();
  const RECT r{1, 1, 8, 6};
  DrawFocusRect(s.dc, &r);
  // Dots a logical pixel apart: (1,1) inverted, (2,1) not, (3,1) inverted.
  EXPECT_NE(GetPixel(s.dc, 1, 1), GetPixel(s.dc, 2, 1));
  EXPECT_EQ(GetPixel(s.dc, 1, 1), GetPixel(s.dc, 3, 1));
  EXPECT_EQ(GetPixel(s.dc, 4, 3), kBack);
  DrawFocusRect(s.dc, &r);
  // Inverting twice cancels out; whole 32-bit values are compared, so the top byte must come back
  // as well.
  EXPECT_TRUE(std::equal(before.Pixels().begin(), before.Pixels().end(), s.surface->Pixels().begin()));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledDc, ::testing::Values(4, 5, 6, 8, 10),
                         [](const auto& info) { return "q" + std::to_string(info.param); });

}  // namespace
}  // namespace gdi_test
