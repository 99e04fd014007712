// A memory DC on a colour bitmap for pixel tests, and the picture a test
// expects, built from rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/inspect.h"
#include "windows.h"

namespace gdi_test {

// Right and bottom are exclusive: {1, 1, 3, 3} covers 2 x 2 pixels.
struct Area {
  RECT rect;
  COLORREF color;
};

// A w x h picture of one colour with areas painted over it in order.
inline std::vector<COLORREF> Picture(int w, int h, COLORREF background, const std::vector<Area>& areas = {}) {
  // Pixels are stored row by row, the order in which Canvas::Pixels returns them.
  std::vector<COLORREF> out(static_cast<std::size_t>(w) * h, background);
  for (const Area& a : areas) {
    // Each area is clipped to the picture, so one that hangs over an edge can't write outside the
    // vector.
    for (LONG y = std::max<LONG>(a.rect.top, 0); y < std::min<LONG>(a.rect.bottom, h); ++y) {
      for (LONG x = std::max<LONG>(a.rect.left, 0); x < std::min<LONG>(a.rect.right, w); ++x) out[y * w + x] = a.color;
    }
  }
  return out;
}

// Lists the pixels that differ, so a failure shows where.
inline std::string Differences(int w, const std::vector<COLORREF>& actual, const std::vector<COLORREF>& expected) {
  // Index i is turned back into column i % w and row i / w: with w = 4, index 6 prints as (2,1).
  // The values are COLORREFs, so pure red prints as 0000FF. After twelve entries the list ends in
  // dots.
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (++shown > 12) return out + " ...";
    char line[96];
    std::snprintf(line, sizeof line, " (%d,%d): %06X, expected %06X;", static_cast<int>(i % w), static_cast<int>(i / w),
                  actual[i], expected[i]);
    out += line;
  }
  return out;
}

// Owns its DC and bitmap, and is not copyable because two destructors would free the same handles.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF background) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(w, h, 1, 32, nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    // A bitmap created without bits has undefined contents, so the whole area is filled before any
    // test reads it.
    const RECT all{0, 0, w, h};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int w() const { return w_; }
  int h() const { return h_; }

  // GetPixel gives no alpha; tests that need it use Raw.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) out.push_back(GetPixel(dc_, x, y));
    }
    return out;
  }

  // Raw 0xAARRGGBB pixels, alpha included.
  std::uint32_t Raw(int x, int y) const { return plat::gdi::BitmapImage(bitmap_)->Row(y)[x]; }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// The preprocessor splits arguments at commas inside braces, so a braced vector must be wrapped in
// parentheses by the caller.
#define EXPECT_PICTURE(canvas, expected)                                         \
  do {                                                                           \
    const auto actual_ = (canvas).Pixels();                                      \
    const auto expected_ = (expected);                                           \
    EXPECT_EQ(actual_, expected_) << Differences((canvas).w(), actual_, expected_); \
  } while (0)

}  // namespace gdi_test
