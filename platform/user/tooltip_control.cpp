// The tooltip control: its tools, its active flag, the relayed mouse
// messages that tell it where the pointer rests, and the tip it shows.
#include <algorithm>

#include "commctrl.h"
#include "user/builtin_controls.h"
#include "user/control_text.h"
#include "user/tooltip_tools.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/rect.h"
#include "win/text.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// A one-pixel frame and two pixels of room around the text; the tip's top
// edge lies this far under the pointer's hot spot, below the arrow.
constexpr int kMargin = 3;
// Measured from the hot spot down to the tip's top edge, before the tip is kept on the screen.
constexpr int kBelowPointer = 20;

// Relay feeds the pointer and hover, ShowWhenDue decides from them, and Show fills in the tip and
// the shown flag that Paint and Pop use.
struct TooltipState final : ControlState {
  bool active = true;
  LRESULT maxTipWidth = -1;  // no limit
  DWORD initialDelay = GetDoubleClickTime();
  HFONT font = nullptr;
  ToolSet tools;
  Hover hover;
  POINT pointer{};  // screen position of the last relayed mouse message
  bool shown = false;
  std::wstring tip;  // the text the tip shows
};

// Made on first use; the window must exist, since its record is used unchecked.
TooltipState& State(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w->control) w->control = std::make_unique<TooltipState>();
  return static_cast<TooltipState&>(*w->control);
}

HFONT TipFont(const TooltipState& s) {
  return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Text wraps only when a width limit is set. Show and Paint both take their flags from here, so
// the text is drawn with the same line breaks it was measured with.
UINT TextFormat(const TooltipState& s) { return DT_NOPREFIX | DT_LEFT | (s.maxTipWidth >= 0 ? DT_WORDBREAK : 0); }

// Hides the tip but keeps the hover, so callers choose whether the wait starts anew or ends.
void Pop(HWND hwnd, TooltipState& s) {
  if (!s.shown) return;
  s.shown = false;
  ShowWindow(hwnd, SW_HIDE);
}

// The tip under the pointer, sized to its text and kept on the screen.
void Show(HWND hwnd, TooltipState& s, const std::wstring& text) {
  // A memory DC is enough to measure with, and the window need not be visible yet.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ oldFont = SelectObject(dc, TipFont(s));
  RECT measured{0, 0, s.maxTipWidth >= 0 ? static_cast<LONG>(s.maxTipWidth) : 0, 0};
  DrawTextW(dc, text.c_str(), -1, &measured, TextFormat(s) | DT_CALCRECT);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  // The margin counts on both sides: text of 100 by 13 makes a tip of 106 by 19.
  const int cx = measured.right - measured.left + 2 * kMargin;
  const int cy = measured.bottom - measured.top + 2 * kMargin;
  // On a 1920 by 1080 screen a 106 by 19 tip for a pointer at 1900, 1070 goes to 1814, 1061. The
  // inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a tip
  // larger than the screen starts at 0.
  const int x = std::clamp<int>(s.pointer.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - cx));
  const int y = std::clamp<int>(s.pointer.y + kBelowPointer, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - cy));
  // Set before the window is touched, so a paint caused by the calls below finds the new text.
  s.tip = text;
  s.shown = true;
  SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  ShowWindow(hwnd, SW_SHOWNA);
}

// Runs on relayed messages, not on a timer of its own. With a delay of 500, a tool entered at time
// 1000 gets its tip from the first message stamped 1500 or later.
void ShowWhenDue(HWND hwnd, TooltipState& s, DWORD time) {
  if (s.shown || !s.active || !s.hover.Due(time, s.initialDelay)) return;
  // Due is true only while a tool is hovered, so the key has a value here. The tool is looked up
  // again by key because the hover keeps no pointer to it.
  const auto key = s.hover.Key();
  const Tool* tool = s.tools.Find(key->first, key->second);
  if (tool && !tool->text.empty()) Show(hwnd, s, tool->text);
}

// The time of each message drives the hover, not the clock at handling. While inactive, messages
// are dropped before the pointer position is stored.
void Relay(HWND hwnd, TooltipState& s, const MSG& m) {
  if (!s.active) return;
  switch (m.message) {
    case WM_MOUSEMOVE: {
      s.pointer = m.pt;
      // The message's own point is in screen coordinates and places the tip; lParam is in the
      // client area of the window under the pointer and finds the tool.
      const POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      const Tool* tool = s.tools.At(m.hwnd, pt);
      // Compared before Over replaces the key. Moving within one tool leaves its tip up; moving to
      // another or to none hides it.
      if (!tool || !s.hover.On(tool->hwnd, tool->id)) Pop(hwnd, s);
      s.hover.Over(tool, m.time);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      Pop(hwnd, s);
      s.hover.Restart(m.time);
      // Returns without the due check: with a delay of 0 the tip just hidden would come straight
      // back.
      return;
    case WM_MOUSELEAVE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Pop(hwnd, s);
      // Forgets the tool, so no tip comes until the mouse moves over one again.
      s.hover.Leave();
      return;
    default:
      break;
  }
  ShowWhenDue(hwnd, s, m.time);
}

void Paint(HWND hwnd, const TooltipState& s) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_INFOTEXT));
  InflateRect(&rc, -kMargin, -kMargin);
  const HGDIOBJ oldFont = SelectObject(dc, TipFont(s));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  DrawTextW(dc, s.tip.c_str(), -1, &rc, TextFormat(s));
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // A tip is a topmost tool window whatever its creator asked: a popup
      // beside its owner, never a window of its own on the desktop.
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
      // Lets the pointer through, so a tip that covers it does not take the mouse from the tool
      // below.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, State(hwnd));
      return 0;
    case TTM_ACTIVATE: {
      TooltipState& s = State(hwnd);
      s.active = wParam != 0;
      if (!s.active) {
        Pop(hwnd, s);
        s.hover.Leave();
      }
      return 0;
    }
    case TTM_ADDTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      return info && State(hwnd).tools.Add(*info);
    }
    case TTM_DELTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return 0;
      TooltipState& s = State(hwnd);
      // Checked before the removal, so no tip stays up for a tool that is gone.
      if (s.hover.On(info->hwnd, info->uId)) {
        Pop(hwnd, s);
        s.hover.Leave();
      }
      s.tools.Remove(info->hwnd, info->uId);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(State(hwnd).tools.Count());
    case TTM_SETDELAYTIME:
      if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC) {
        const int ms = static_cast<int>(lParam);
        // A negative time restores the default, the double-click time.
        State(hwnd).initialDelay = ms < 0 ? GetDoubleClickTime() : static_cast<DWORD>(ms);
      }
      return 0;
    case TTM_GETDELAYTIME:
      return wParam == TTDT_INITIAL ? static_cast<LRESULT>(State(hwnd).initialDelay) : 0;
    case TTM_RELAYEVENT:
      if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(hwnd, State(hwnd), *msg);
      return 0;
    case TTM_POP:
      Pop(hwnd, State(hwnd));
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      TooltipState& s = State(hwnd);
      const LRESULT previous = s.maxTipWidth;
      // The cast to int turns a 32-bit -1 that arrives as 0xFFFFFFFF in a wider lParam back into
      // -1, no limit.
      s.maxTipWidth = static_cast<int>(lParam);
      return previous;
    }
    case TTM_GETMAXTIPWIDTH:
      return State(hwnd).maxTipWidth;
    case WM_SETFONT:
    case WM_GETFONT: {
      LRESULT result = 0;
      HandleTextMessage(hwnd, message, wParam, lParam, State(hwnd).font, result);
      return result;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace plat::user
