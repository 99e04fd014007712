/*
 * Answers a control's text, font and enabling messages for its window procedure, which passes its
 * own font slot and returns `result` when the answer is true.
 */
#include "user/control_text.h"

#include "win/user.h"

namespace plat::user {

bool HandleTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font, LRESULT& result) {
  switch (message) {
    case WM_SETTEXT:
      // The text is stored before the repaint is requested, so painting finds the new one.
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(font);
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace plat::user
