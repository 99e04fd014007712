// The Static class: text, bitmap and icon labels.
#include "user/builtin_controls.h"

#include "user/control_text.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// Hangs on the window record, made by State on first use. One handle serves both image kinds; the
// style's type bits tell whether it is an icon or a bitmap.
struct StaticState final : ControlState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  bool ownsImage = false;  // loaded by the control from its title: freed with it
};

// The window must exist, since its record is used unchecked. The cast holds because the control
// slot of a static's window is filled here with a StaticState.
StaticState& State(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w->control) w->control = std::make_unique<StaticState>();
  return static_cast<StaticState&>(*w->control);
}

// The type is one value held in the masked bits, not a set of flags, so callers compare it for
// equality.
DWORD Type(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

bool IsImageType(DWORD type) { return type == SS_BITMAP || type == SS_ICON; }

// Destroys the image only if the control loaded it; one handed in by STM_SETIMAGE stays the
// caller's. Both fields are cleared either way, so a second call does nothing.
void FreeImage(HWND hwnd) {
  StaticState& s = State(hwnd);
  if (s.ownsImage && s.image) {
    if (Type(hwnd) == SS_ICON) {
      DestroyIcon(static_cast<HICON>(s.image));
    } else {
      DeleteObject(s.image);
    }
  }
  s.image = nullptr;
  s.ownsImage = false;
}

// An icon counts as the system icon size whatever its own pixels are. No image, or a handle GDI
// cannot describe, gives 0 by 0, which FitToImage takes as "leave the size alone".
SIZE ImageSize(HWND hwnd) {
  const StaticState& s = State(hwnd);
  if (!s.image) return {};
  if (Type(hwnd) == SS_ICON) return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  BITMAP bm{};
  if (!GetObjectW(s.image, sizeof bm, &bm)) return {};
  return {bm.bmWidth, bm.bmHeight};
}

// A bitmap or icon static takes the size of its image, unless told not to.
void FitToImage(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  if (style & (SS_REALSIZECONTROL | SS_CENTERIMAGE)) return;
  const SIZE size = ImageSize(hwnd);
  if (size.cx > 0 && size.cy > 0) {
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Returns the image the caller set before, which is the caller's again to free.
HANDLE SetImage(HWND hwnd, HANDLE image) {
  StaticState& s = State(hwnd);
  // Read before FreeImage clears the field. An image the control owned is about to be destroyed,
  // so null is returned instead of a dead handle.
  const HANDLE old = s.ownsImage ? nullptr : s.image;
  FreeImage(hwnd);
  s.image = image;
  FitToImage(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// A title of the form (0xFFFF, id), as the dialog manager passes an ordinal
// title, names the image resource to show.
void LoadImageFromTitle(HWND hwnd, const CREATESTRUCTW& cs) {
  if (!cs.lpszName || cs.lpszName[0] != 0xFFFF) return;
  // The second character is the resource id itself: a title of 0xFFFF, 101 loads resource 101.
  const LPCWSTR name = MAKEINTRESOURCEW(cs.lpszName[1]);
  StaticState& s = State(hwnd);
  s.image = Type(hwnd) == SS_ICON ? LoadImageW(cs.hInstance, name, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)
                                  : LoadImageW(cs.hInstance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  // A failed load owns nothing, and FitToImage then keeps the created size.
  s.ownsImage = s.image != nullptr;
  FitToImage(hwnd);
}

// Turns the style into DrawTextW flags. SS_RIGHT with SS_NOPREFIX, for example, gives expanded
// tabs, right alignment, word breaks and literal ampersands. Types without a case of their own are
// drawn left-aligned and wrapped.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
      format |= DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      break;
    default:
      format |= DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void PaintImage(HWND hwnd, HDC hdc) {
  const StaticState& s = State(hwnd);
  if (!s.image) return;
  if (Type(hwnd) == SS_ICON) {
    DrawIcon(hdc, 0, 0, static_cast<HICON>(s.image));
    return;
  }
  const SIZE size = ImageSize(hwnd);
  const HDC source = CreateCompatibleDC(hdc);
  const HGDIOBJ old = SelectObject(source, s.image);
  BitBlt(hdc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before the DC is deleted: a bitmap can be selected into
  // only one DC at a time, and the next paint selects it again.
  SelectObject(source, old);
  DeleteDC(source);
}

// The parent chooses the colours and the brush (WM_CTLCOLORSTATIC); the text
// is drawn with them, so a null brush leaves what is behind the control.
void PaintText(HWND hwnd, HDC hdc) {
  const HWND parent = GetParent(hwnd);
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd))
             : 0);
  // A parent that gives no brush, or no parent at all, falls back to the default colours, which
  // are set on the same DC.
  if (!brush) {
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  }
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, brush);
  // Comes after the colour message so that grey overrides the parent's text colour when the
  // control is disabled.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  const Window* w = WindowSystem::Get().Find(hwnd);
  DrawTextW(hdc, w->text.c_str(), -1, &client, TextFormat(w->style));
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  const StaticState& s = State(hwnd);
  // The old font is put back before EndPaint, so the DC is returned as it was lent.
  const HGDIOBJ oldFont = SelectObject(hdc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
  if (IsImageType(Type(hwnd))) {
    PaintImage(hwnd, hdc);
  } else {
    PaintText(hwnd, hdc);
  }
  SelectObject(hdc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Text and font messages are answered here first and never reach the switch. Evaluating State
  // for the argument also means the state exists from the first message on.
  if (LRESULT result; HandleTextMessage(hwnd, message, wParam, lParam, State(hwnd).font, result)) return result;
  switch (message) {
    case WM_CREATE:
      if (IsImageType(Type(hwnd))) LoadImageFromTitle(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
      return 0;
    // The last message a window gets, so the image stays usable until then and State can still
    // find the record.
    case WM_NCDESTROY:
      FreeImage(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
      // Without SS_NOTIFY a static lets the pointer through to what lies below.
      return (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    // Reports the background as erased; PaintText fills the client area itself, which avoids a
    // flash between two fills.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON:
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The image kind in
      // STM_SETIMAGE's wParam is not read; the style decides.
      return reinterpret_cast<LRESULT>(
          SetImage(hwnd, reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam))));
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(State(hwnd).image);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace plat::user
