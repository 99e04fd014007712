// The table window minimised: its icon drawn centred, with the halving
// truncated toward zero.
#include "table_test_support.h"

namespace app_test {
namespace {

class MinimisedPaint : public TableTest {};

TEST_F(MinimisedPaint, DrawsTheIconCentredWithTruncatingDivision) {
  // Client widths 33, 31 and 30 put a 32-pixel icon at x = 1, 0 and 0.
  const std::pair<int, int> cases[] = {{33, 1}, {31, 0}, {30, 0}, {64, 16}};
  Run({[&] {
    const HWND table = Table();
    ShowWindow(table, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(table));
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    for (const auto& [width, x] : cases) {
      SetWindowPos(table, nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      const RECT client{0, 0, width, 40};
      HDC hdc = GetDC(table);
      FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      ReleaseDC(table, hdc);
      ValidateRect(table, nullptr);
      InvalidateRect(table, nullptr, FALSE);
      UpdateWindow(table);

      // The same icon drawn by hand where it belongs.
      const HDC expected = CreateCompatibleDC(nullptr);
      const HBITMAP bitmap = CreateBitmap(width, 40, 1, 32, nullptr);
      const HGDIOBJ old = SelectObject(expected, bitmap);
      FillRect(expected, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DrawIcon(expected, x, (40 - 32 + 1) / 2, icon);
      hdc = GetDC(table);
      int differences = 0;
      for (int py = 0; py < 40; ++py) {
        for (int px = 0; px < width; ++px) differences += GetPixel(hdc, px, py) != GetPixel(expected, px, py);
      }
      ReleaseDC(table, hdc);
      EXPECT_EQ(differences, 0) << "client width " << width;
      SelectObject(expected, old);
      DeleteObject(bitmap);
      DeleteDC(expected);
    }
    ShowWindow(table, SW_RESTORE);
  }});
}

}  // namespace
}  // namespace app_test
