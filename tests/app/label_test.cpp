// The message label: dark green text straight on the picture, and the
// picture repainted under it whenever its text changes.
#include <algorithm>
#include <string>

#include "table_test_support.h"

namespace app_test {
namespace {

constexpr COLORREF kGreen = RGB(0, 0x5A, 0);
constexpr POINT kLabelAt{132, 114};
constexpr SIZE kLabelSize{480, 39};

class Label : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    picture_ = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(picture_, nullptr);
    pictureDc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(pictureDc_, picture_);
  }
  void TearDown() override {
    SelectObject(pictureDc_, old_);
    DeleteDC(pictureDc_);
    DeleteObject(picture_);
    TableTest::TearDown();
  }

  COLORREF Picture(int x, int y) const { return GetPixel(pictureDc_, kLabelAt.x + x, kLabelAt.y + y); }

  // The label's pixels as the table window's surface holds them now.
  template <class F>
  void ForEachLabelPixel(F&& f) const {
    const HDC hdc = GetDC(Table());
    for (int y = 0; y < kLabelSize.cy; ++y) {
      for (int x = 0; x < kLabelSize.cx; ++x) f(x, y, GetPixel(hdc, kLabelAt.x + x, kLabelAt.y + y));
    }
    ReleaseDC(Table(), hdc);
  }

  // Pixels that are not the picture's lie between the picture and the text
  // colour in every channel (glyph edges blend); returns how many there are
  // and the rightmost column that has one.
  std::pair<int, int> Ink() const {
    int count = 0, right = -1;
    ForEachLabelPixel([&](int x, int y, COLORREF c) {
      const COLORREF p = Picture(x, y);
      if (c == p) return;
      ++count;
      right = std::max(right, x);
      for (int shift : {0, 8, 16}) {
        const int v = (c >> shift) & 0xFF, a = (p >> shift) & 0xFF, g = (kGreen >> shift) & 0xFF;
        EXPECT_TRUE(v >= std::min(a, g) && v <= std::max(a, g)) << x << "," << y;
      }
    });
    return {count, right};
  }

  int TextWidth(const std::wstring& text) const {
    const HDC hdc = GetDC(Table());
    const HGDIOBJ old = SelectObject(hdc, CSpinoraDlgProbe::MessageFont().GetSafeHandle());
    SIZE size{};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, old);
    ReleaseDC(Table(), hdc);
    return size.cx;
  }

  HBITMAP picture_ = nullptr;
  HDC pictureDc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(Label, TextLiesInDarkGreenOnThePictureAndShorterTextLeavesNothingBehind) {
  Run({
      [&] {
        EXPECT_EQ(Ink().first, 0);
        for (int n : {10, 10, 10, 30}) ClickNumber(n);
      },
      [&] {
        const auto [count, right] = Ink();
        EXPECT_GT(count, 200);
        EXPECT_LE(right, TextWidth(L"W\u00e4hlen Sie mindestens 4 Zahlen") + 1);
        bool solid = false;
        ForEachLabelPixel([&](int, int, COLORREF c) { solid = solid || c == kGreen; });
        EXPECT_TRUE(solid);
        for (int n : {0, 0, 0, 0}) ClickNumber(n);
      },
      [&] {
        const auto [count, right] = Ink();
        EXPECT_GT(count, 100);
        EXPECT_LE(right, TextWidth(L"Setze auf die Zahl 0") + 1);
      },
  });
}

TEST_F(Label, SettingTheSameTextRepaintsThePictureUnderItAtOnce) {
  Run({[&] {
    // Something has spoilt the area under the label.
    const HDC hdc = GetDC(Table());
    const RECT area{kLabelAt.x, kLabelAt.y, kLabelAt.x + kLabelSize.cx, kLabelAt.y + kLabelSize.cy};
    FillRect(hdc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(Table(), hdc);
    SetWindowTextW(GetDlgItem(Table(), IDC_MESSAGE), L"");
    EXPECT_EQ(Ink().first, 0);
  }});
}

}  // namespace
}  // namespace app_test
