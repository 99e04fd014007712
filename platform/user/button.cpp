// The Button class: push buttons, owner-drawn buttons, check boxes, radio
// buttons and group boxes.
#include "user/builtin_controls.h"

#include "user/control_text.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"
#include "win/virtual_keys.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// The low four style bits hold one button type as a number, not as separate flags, so they are
// compared whole.
constexpr DWORD kTypeMask = 0x0F;
constexpr int kCheckBoxSize = 13;

// What is drawn and how the press began are kept apart: dragging off the button clears pushed
// while mouseTracking stays set, and BM_SETSTATE sets pushed with no press at all.
struct ButtonState final : ControlState {
  HFONT font = nullptr;
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool mouseTracking = false;  // pressed with the mouse, capture held
  bool spaceDown = false;      // pressed with the space bar
};

// Creates the state on first use, so a message that arrives before WM_CREATE finds it too. The
// handle must name an existing window, and its control state must be a ButtonState, as the cast is
// unchecked.
ButtonState& State(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w->control) w->control = std::make_unique<ButtonState>();
  return static_cast<ButtonState&>(*w->control);
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
DWORD Type(HWND hwnd) { return Style(hwnd) & kTypeMask; }

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// The id goes in the low word and the code in the high word: id 100 with BN_DOUBLECLICKED (5)
// gives 0x00050064. The call returns only after the parent has handled the message, and that
// handler may destroy the button.
void Notify(HWND hwnd, WORD code) {
  if (const HWND parent = GetParent(hwnd)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
  }
}

UINT OwnerDrawState(HWND hwnd) {
  UINT state = 0;
  if (State(hwnd).pushed) state |= ODS_SELECTED;
  if (GetFocus() == hwnd) state |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  return state;
}

// The owner paints the button: the DC carries the button's font and whatever
// its WM_CTLCOLORBTN answer set up.
void DrawByOwner(HWND hwnd, HDC hdc, UINT action) {
  const HWND parent = GetParent(hwnd);
  if (!parent) return;
  const HGDIOBJ oldFont = SelectObject(hdc, State(hwnd).font ? State(hwnd).font : GetStockObject(SYSTEM_FONT));
  SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemAction = action;
  dis.itemState = OwnerDrawState(hwnd);
  dis.hwndItem = hwnd;
  dis.hDC = hdc;
  GetClientRect(hwnd, &dis.rcItem);
  SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  // The owner may have destroyed the button while drawing, so the DC is touched again only if the
  // window still exists.
  if (IsWindow(hwnd)) SelectObject(hdc, oldFont);
}

void FillColour(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, GetSysColorBrush(colour)); }

// Two-pixel 3-D edge: outer then inner colours for the top-left and
// bottom-right sides.
void Edge(HDC hdc, RECT r, int outerTopLeft, int outerBottomRight, int innerTopLeft, int innerBottomRight) {
  // Each pass draws a one-pixel ring, then shrinks the local copy of the rectangle. The top and
  // left strips stop a pixel short and the other two run full length, so the bottom-right colour
  // takes the shared corners. For a 10 by 10 box the top strip covers x 0 to 8 and the right strip
  // x 9.
  for (int pass = 0; pass < 2; ++pass) {
    const int tl = pass == 0 ? outerTopLeft : innerTopLeft;
    const int br = pass == 0 ? outerBottomRight : innerBottomRight;
    FillColour(hdc, {r.left, r.top, r.right - 1, r.top + 1}, tl);
    FillColour(hdc, {r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    FillColour(hdc, {r.right - 1, r.top, r.right, r.bottom}, br);
    FillColour(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, br);
    InflateRect(&r, -1, -1);
  }
}

void DrawCaption(HWND hwnd, HDC hdc, RECT r, UINT format) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // A count of -1 makes DrawTextW stop at the terminating null.
  DrawTextW(hdc, w->text.c_str(), -1, &r, format);
}

void DrawPushButton(HWND hwnd, HDC hdc) {
  const ButtonState& s = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  const bool isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
  // The default button gives its outermost pixel to a black frame; all that follows is laid out in
  // the smaller rectangle.
  if (isDefault) {
    FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  FillColour(hdc, r, COLOR_BTNFACE);
  if (s.pushed) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    Edge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  RECT text = r;
  // Only the caption moves with the press; the focus rectangle below is taken from r and stays in
  // place.
  if (s.pushed) OffsetRect(&text, 1, 1);
  DrawCaption(hwnd, hdc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (GetFocus() == hwnd) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(hdc, &focus);
  }
}

void DrawCheckButton(HWND hwnd, HDC hdc) {
  const ButtonState& s = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // Centres the box vertically: a client height of 20 puts it at y 3 to 16.
  const int top = (client.bottom - kCheckBoxSize) / 2;
  RECT box{0, top, kCheckBoxSize, top + kCheckBoxSize};
  // Dark colours at the top left make the box look sunken, the reverse of a raised push button.
  Edge(hdc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  RECT inside = box;
  InflateRect(&inside, -2, -2);
  FillColour(hdc, inside, s.pushed || !IsWindowEnabled(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW);
  // The mark is a smaller filled square for check boxes and radio buttons alike. The 13-pixel box
  // leaves 9 inside its edge, and the second inset leaves 5.
  if (s.check != BST_UNCHECKED) {
    InflateRect(&inside, -2, -2);
    FillColour(hdc, inside, s.check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  }
  RECT text{kCheckBoxSize + 4, 0, client.right, client.bottom};
  DrawCaption(hwnd, hdc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (GetFocus() == hwnd) DrawFocusRect(hdc, &text);
}

void DrawGroupBox(HWND hwnd, HDC hdc) {
  RECT r;
  GetClientRect(hwnd, &r);
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  // Lowers the frame so that its top line runs through the middle of the caption: a text height of
  // 16 starts it at y 8. The metrics are those of the font that Draw has already selected.
  r.top += tm.tmHeight / 2;
  // The inner ring swaps the colours of the outer one, which makes the frame look like a groove.
  Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  RECT text{8, 0, r.right - 8, tm.tmHeight};
  // The opaque text background covers the frame line behind the caption; transparent text would
  // have the line running through it.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  const Window* w = WindowSystem::Get().Find(hwnd);
  DrawTextW(hdc, w->text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE);
}

void Draw(HWND hwnd, HDC hdc, UINT action) {
  const DWORD type = Type(hwnd);
  if (type == BS_OWNERDRAW) {
    DrawByOwner(hwnd, hdc, action);
    return;
  }
  const HWND parent = GetParent(hwnd);
  // The brush the parent returns is not used here, and the drawing functions set their own text
  // colour and background mode afterwards.
  if (parent) SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd));
  const HGDIOBJ oldFont = SelectObject(hdc, State(hwnd).font ? State(hwnd).font : GetStockObject(SYSTEM_FONT));
  if (type == BS_GROUPBOX) {
    DrawGroupBox(hwnd, hdc);
  } else if (IsCheckType(type)) {
    DrawCheckButton(hwnd, hdc);
  } else {
    DrawPushButton(hwnd, hdc);
  }
  SelectObject(hdc, oldFont);
}

// State changes show at once, through a DC of the button's own.
void DrawNow(HWND hwnd, UINT action) {
  // Nothing is lost by skipping a hidden button, since the state is stored and WM_PAINT draws from
  // it.
  if (!IsWindowVisible(hwnd)) return;
  const HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  Draw(hwnd, hdc, action);
  ReleaseDC(hwnd, hdc);
}

void SetPushed(HWND hwnd, bool pushed) {
  ButtonState& s = State(hwnd);
  // Mouse moves call this repeatedly, so an unchanged state must not cause a redraw.
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  DrawNow(hwnd, ODA_SELECT);
}

void SetCheck(HWND hwnd, UINT check) {
  const DWORD type = Type(hwnd);
  if (!IsCheckType(type)) return;
  // Types with only two states store indeterminate as checked.
  if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
  ButtonState& s = State(hwnd);
  if (s.check == check) return;
  s.check = check;
  DrawNow(hwnd, ODA_DRAWENTIRE);
}

// A click completed with the mouse or the space bar: automatic buttons change
// their check state, then the parent hears of it.
void Clicked(HWND hwnd) {
  const DWORD type = Type(hwnd);
  const UINT check = State(hwnd).check;
  if (type == BS_AUTOCHECKBOX) SetCheck(hwnd, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  // Steps through unchecked (0), checked (1) and indeterminate (2), then back: (2 + 1) % 3 is 0.
  if (type == BS_AUTO3STATE) SetCheck(hwnd, (check + 1) % 3);
  if (type == BS_AUTORADIOBUTTON) SetCheck(hwnd, BST_CHECKED);
  // Sent last, so that a parent asking for BM_GETCHECK in its handler gets the new state.
  Notify(hwnd, BN_CLICKED);
}

void Press(HWND hwnd) {
  if (Type(hwnd) == BS_GROUPBOX) return;
  // With the capture, the release reaches the button even when the pointer has left it.
  SetCapture(hwnd);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // The focus change runs other windows' handlers, which may destroy the button.
  if (!IsWindow(hwnd)) return;
  // Set only now, so that messages caused by the capture and focus changes find no press to
  // cancel.
  State(hwnd).mouseTracking = true;
  SetPushed(hwnd, true);
}

void Release(HWND hwnd, POINT pt) {
  ButtonState& s = State(hwnd);
  if (!s.mouseTracking) return;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken as a cancelled
  // press.
  s.mouseTracking = false;
  RECT client;
  GetClientRect(hwnd, &client);
  const bool inside = PtInRect(&client, pt) != 0;
  SetPushed(hwnd, false);
  ReleaseCapture();
  // Letting go outside the button ends the press without a click. The redraw and the capture
  // change may have run code that destroyed the window.
  if (inside && IsWindow(hwnd)) Clicked(hwnd);
}

// Pressing stops without a click when the button loses the capture or the
// focus in the middle of it.
void CancelPress(HWND hwnd) {
  ButtonState& s = State(hwnd);
  const bool captured = s.mouseTracking;
  s.mouseTracking = false;
  s.spaceDown = false;
  SetPushed(hwnd, false);
  // When another window has already taken the capture, releasing it here would take it away from
  // that window.
  if (captured && GetCapture() == hwnd) ReleaseCapture();
}

LRESULT DialogCode(HWND hwnd) {
  switch (Type(hwnd)) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // A group box presents itself as static, so a dialog does not treat it as a button.
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  if (const HDC hdc = BeginPaint(hwnd, &ps)) {
    Draw(hwnd, hdc, ODA_DRAWENTIRE);
    EndPaint(hwnd, &ps);
  }
}

// An owner-drawn button's background is the brush its parent answers to
// WM_CTLCOLORBTN; a null brush leaves it untouched.
LRESULT EraseBackground(HWND hwnd, HDC hdc) {
  // Each path returns 1, which tells the sender that no more erasing is needed, even where nothing
  // was painted.
  if (Type(hwnd) != BS_OWNERDRAW) return 1;
  const HWND parent = GetParent(hwnd);
  if (!parent) return 1;
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  if (brush) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
  }
  return 1;
}

}  // namespace

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs before the switch, so a message it handles never gets there. The font is passed from the
  // button's state, which this call also creates if need be.
  if (LRESULT result; HandleTextMessage(hwnd, message, wParam, lParam, State(hwnd).font, result)) return result;
  // Means something only for mouse messages. The coordinates are signed, because a captured
  // pointer may be left of or above the button: a low word of 0xFFFB is x = -5.
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_CREATE:
      State(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      Press(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // Radio, user and owner-drawn buttons report a double click instead of
      // pressing again; the others take it as a press.
      const DWORD type = Type(hwnd);
      const bool reports = IsRadio(type) || type == BS_USERBUTTON || type == BS_OWNERDRAW;
      // With BS_NOTIFY a push button does both: it reports the double click and is pressed again.
      if (reports || (Style(hwnd) & BS_NOTIFY)) Notify(hwnd, BN_DOUBLECLICKED);
      if (!reports) Press(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      // While the press lasts, the button pops up when the pointer leaves it and goes down again
      // when it returns.
      if (State(hwnd).mouseTracking && (wParam & MK_LBUTTON)) {
        RECT client;
        GetClientRect(hwnd, &client);
        SetPushed(hwnd, PtInRect(&client, pt) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      Release(hwnd, pt);
      return 0;
    case WM_CAPTURECHANGED:
      if (State(hwnd).mouseTracking) CancelPress(hwnd);
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, so auto-repeat does not start another press.
      if (wParam == VK_SPACE && !(lParam & (LPARAM{1} << 30)) && Type(hwnd) != BS_GROUPBOX) {
        State(hwnd).spaceDown = true;
        SetPushed(hwnd, true);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      // Only a press that began here clicks; a space bar released after a cancelled press goes to
      // the default handling.
      if (wParam == VK_SPACE && State(hwnd).spaceDown) {
        State(hwnd).spaceDown = false;
        SetPushed(hwnd, false);
        Clicked(hwnd);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
      DrawNow(hwnd, ODA_FOCUS);
      if (Style(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (State(hwnd).mouseTracking || State(hwnd).spaceDown) CancelPress(hwnd);
      // Cancelling redraws the button, which can run the parent's drawing code, so the window may
      // be gone by now.
      if (!IsWindow(hwnd)) return 0;
      DrawNow(hwnd, ODA_FOCUS);
      if (Style(hwnd) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(hwnd);
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse on to windows underneath, such as the controls that a group
      // box surrounds.
      return Type(hwnd) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case BM_GETCHECK:
      return State(hwnd).check;
    case BM_SETCHECK:
      SetCheck(hwnd, static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE: {
      const ButtonState& s = State(hwnd);
      // The check state takes the low two bits, so the flags combine freely: checked (1), pushed
      // (4) and focused (8) give 0xD.
      return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
      // Changes only the look: no press is recorded, so no click follows from it.
      SetPushed(hwnd, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // The type bits change; the rest of the style stays.
      Window* w = WindowSystem::Get().Find(hwnd);
      w->style = (w->style & ~kTypeMask) | (static_cast<DWORD>(wParam) & kTypeMask);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) {
        // Goes through the ordinary press and release at client point (0, 0), which lies inside
        // any non-empty button, so Release counts it as a click.
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace plat::user
