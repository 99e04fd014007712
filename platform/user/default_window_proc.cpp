// What a window does with a message its procedure leaves to the system.
#include <algorithm>

#include "user/top_level.h"
#include "user/window_frame.h"
#include "user/window_observer.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"
#include "win/virtual_keys.h"
#include "win/window_styles.h"

namespace {

using plat::user::Window;
using plat::user::WindowSystem;

// A title given as a resource ordinal (0xFFFF, id) is not text.
bool IsOrdinalTitle(LPCWSTR name) { return name && name[0] == 0xFFFF; }

// Null text becomes an empty title. The lookup is not checked, so callers must already know that
// the window exists, as DefWindowProcW does.
LRESULT SetText(HWND hwnd, LPCWSTR text) {
  Window* w = WindowSystem::Get().Find(hwnd);
  w->text = text ? text : L"";
  // The text must be stored by now, because this call gets the window and not the string.
  plat::user::UpdateHostTitle(*w);
  plat::user::NotifyWindowChange(hwnd, plat::user::WindowChange::TextChanged);
  return TRUE;
}

// `size` counts the terminator, so at most size - 1 characters are copied: "Hello" into a buffer
// of 4 gives "Hel" and returns 3. With no buffer or no room nothing is written, not even a
// terminator.
LRESULT GetText(const Window& w, WPARAM size, LPWSTR buffer) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(w.text.size(), size - 1);
  w.text.copy(buffer, n);
  buffer[n] = L'\0';
  return static_cast<LRESULT>(n);
}

// Icons live in the top-level record, so a window without one ignores the call and returns 0. Any
// `which` other than ICON_BIG selects the small slot. The previous icon is handed back, not
// destroyed.
LRESULT SetIcon(HWND hwnd, WPARAM which, HICON icon) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w->top) return 0;
  HICON& slot = which == ICON_BIG ? w->top->bigIcon : w->top->smallIcon;
  const HICON old = slot;
  slot = icon;
  plat::user::UpdateHostIcon(*w);
  return reinterpret_cast<LRESULT>(old);
}

// Returns 0 when nothing was painted, which tells the sender that the background still needs
// erasing.
LRESULT FillBackground(const Window& w, HDC hdc) {
  if (!w.cls->background || !hdc) return 0;
  const RECT client{0, 0, w.Width(), w.Height()};
  FillRect(hdc, &client, w.cls->background);
  return 1;
}

LRESULT SetCursorFor(const Window& w, WPARAM wParam, LPARAM lParam) {
  // The parent is asked first, and a nonzero answer from it ends the matter.
  if (w.parent && SendMessageW(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // Hit codes are signed. HTERROR arrives as 0xFFFE and must become -2; left unsigned it would
  // pass the `hit > HTCLIENT` test below and show the arrow.
  const short hit = static_cast<short>(LOWORD(lParam));
  if (hit == HTCLIENT && w.cls->cursor) {
    SetCursor(w.cls->cursor);
    return TRUE;
  }
  // The frame the window system draws shows the arrow.
  if (hit > HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }
  return FALSE;
}

// The text background is set to the colour of the returned brush, so the cells behind the letters
// match the control's fill. Edit fields and list boxes get the window colour, the other kinds the
// dialog face colour.
HBRUSH DefaultControlColours(UINT message, HDC hdc) {
  const bool textField = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  const int face = textField ? COLOR_WINDOW : COLOR_3DFACE;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(face));
  return GetSysColorBrush(face);
}

// Sends WM_HELP to the window itself first; when left to DefWindowProcW, the message then climbs
// from parent to parent with the same HELPINFO.
LRESULT SendHelp(HWND hwnd) {
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(hwnd), hwnd, 0, {}};
  GetCursorPos(&info.MousePos);
  return SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The title is stored directly, without sending WM_SETTEXT. An ordinal title is left out,
      // since it names a resource and would show up as stray characters.
      if (cs && cs->lpszName && !IsOrdinalTitle(cs->lpszName)) SetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      return SetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetText(*w, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      // Excludes the terminator, so a caller needs a buffer one character longer for WM_GETTEXT.
      return static_cast<LRESULT>(w->text.size());
    case WM_SETICON:
      return SetIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
      if (!w->top) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->top->bigIcon : w->top->smallIcon);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE (0xF060).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_MOVE:
          return plat::user::DefFrameProc(hwnd, message, wParam, lParam);
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is down; WM_SYSKEYDOWN can also arrive without Alt when no window
      // has the focus. The command goes to the root, so Alt+F4 in a child control closes the whole
      // window.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) {
        SendMessageW(plat::user::RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) SendHelp(hwnd);
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      // Unanswered requests go up to the parent.
      return w->parent ? SendMessageW(w->parent, message, wParam, lParam) : 0;
    case WM_SETCURSOR:
      return SetCursorFor(*w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        if (const LRESULT parent = SendMessageW(w->parent, message, wParam, lParam)) return parent;
      }
      return MA_ACTIVATE;
    case WM_NCHITTEST:
    case WM_NCACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
      return plat::user::DefFrameProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
      return FillBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region. Without it the system would keep producing
      // WM_PAINT for this window.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(DefaultControlColours(message, reinterpret_cast<HDC>(wParam)));
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default:
      return 0;
  }
}
