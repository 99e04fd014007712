#include "user/window_frame.h"

#include <span>

#include "gdi/window_system.h"
#include "user/top_level.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/rect.h"
#include "win/text.h"
#include "win/user.h"
#include "win/virtual_keys.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// The caption bar is the caption height less the line of frame colour below it.
constexpr int kCaptionLine = 1;
// Caption buttons are inset from the bar by these, and lie this far apart.
constexpr int kBoxInsetX = 2;
constexpr int kBoxInsetY = 2;
constexpr int kBoxGap = 2;
// The title starts this far into the bar (a dialog frame shows no icon there).
constexpr int kTitleInset = 3;

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The frame is a set of thicknesses, not a rectangle: IsRectEmpty says nothing of it.
bool HasFrame(const Window& w) {
  const RECT& f = w.top->frame;
  return f.left || f.top || f.right || f.bottom;
}

SIZE WindowSize(const Window& w) {
  const RECT& f = w.top->frame;
  return {w.Width() + f.left + f.right, w.Height() + f.top + f.bottom};
}

void Fill(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, GetSysColorBrush(colour)); }

// A one-pixel ring: `topLeft` on its top and left edges, `bottomRight` on the others.
void Ring(HDC hdc, const RECT& r, int topLeft, int bottomRight) {
  Fill(hdc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(hdc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, topLeft);
  Fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  Fill(hdc, {r.left, r.bottom - 1, r.right - 1, r.bottom}, bottomRight);
}

// The raised dialog frame: two rings of 3-D edge, then frame colour up to the
// client area.
void PaintBorder(HDC hdc, const Window& w) {
  const SIZE size = WindowSize(w);
  RECT r{0, 0, size.cx, size.cy};
  Ring(hdc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  InflateRect(&r, -1, -1);
  Ring(hdc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
  InflateRect(&r, -1, -1);
  const RECT& f = w.top->frame;
  const RECT client{f.left, f.top, size.cx - f.right, size.cy - f.bottom};
  // What lies between the edge and the client area, the line under the caption included.
  Fill(hdc, {r.left, r.top, r.right, client.top}, COLOR_3DFACE);
  Fill(hdc, {r.left, client.bottom, r.right, r.bottom}, COLOR_3DFACE);
  Fill(hdc, {r.left, client.top, client.left, client.bottom}, COLOR_3DFACE);
  Fill(hdc, {client.right, client.top, r.right, client.bottom}, COLOR_3DFACE);
}

// A caption button: a raised (or, held down, sunken) face with its glyph.
void PaintBox(HDC hdc, const RECT& box, LRESULT which, bool pushed) {
  if (IsRectEmpty(&box)) return;
  RECT r = box;
  Ring(hdc, r, pushed ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT, pushed ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW);
  InflateRect(&r, -1, -1);
  Ring(hdc, r, pushed ? COLOR_3DSHADOW : COLOR_3DLIGHT, pushed ? COLOR_3DLIGHT : COLOR_3DSHADOW);
  InflateRect(&r, -1, -1);
  Fill(hdc, r, COLOR_3DFACE);
  const int shift = pushed ? 1 : 0;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  if (which == HTCLOSE) {
    // Two crossing strokes, two pixels wide, in a square of 8 centred in the box.
    constexpr int kSide = 8;
    const int x = box.left + (width - kSide) / 2 + shift;
    const int y = box.top + (height - kSide + 1) / 2 + shift;
    for (int i = 0; i < kSide - 1; ++i) {
      Fill(hdc, {x + i, y + i, x + i + 2, y + i + 1}, COLOR_BTNTEXT);
      Fill(hdc, {x + kSide - 2 - i, y + i, x + kSide - i, y + i + 1}, COLOR_BTNTEXT);
    }
  } else {
    // A short bar along the bottom.
    const int x = box.left + (width - 6) / 2 - 1 + shift;
    const int y = box.bottom - 5 + shift;
    Fill(hdc, {x, y, x + 6, y + 2}, COLOR_BTNTEXT);
  }
}

void PaintCaption(HDC hdc, const Window& w, const FrameParts& parts) {
  const bool active = WindowSystem::Get().active == w.handle;
  Fill(hdc, parts.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  PaintBox(hdc, parts.closeBox, HTCLOSE, w.top->pushedBox == HTCLOSE);
  PaintBox(hdc, parts.minimizeBox, HTMINBUTTON, w.top->pushedBox == HTMINBUTTON);

  // The caption font: the dialog face, bold, at the height of 8 points.
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(8, 96, 72);
  lf.lfWeight = FW_BOLD;
  std::wstring(L"MS Shell Dlg").copy(lf.lfFaceName, LF_FACESIZE - 1);
  const HFONT font = CreateFontIndirectW(&lf);
  const HGDIOBJ old = SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT text = parts.caption;
  text.left += kTitleInset;
  const RECT& leftmost = IsRectEmpty(&parts.minimizeBox) ? parts.closeBox : parts.minimizeBox;
  if (!IsRectEmpty(&leftmost)) text.right = leftmost.left - kBoxGap;
  if (text.right > text.left) {
    DrawTextW(hdc, w.text.c_str(), static_cast<int>(w.text.size()), &text,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(hdc, old);
  DeleteObject(font);
}

void SetPushed(HWND hwnd, LRESULT box) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w || !w->top || w->top->pushedBox == box) return;
  w->top->pushedBox = box;
  MarkFrameDirty(*w);
}

// Holds the caption button down while the left button is and the pointer is
// over it, as the platform's caption buttons do; true when the button is
// released over it.
bool TrackBox(HWND hwnd, LRESULT box) {
  SetCapture(hwnd);
  SetPushed(hwnd, box);
  bool over = true;
  bool released = false;
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    MSG msg;
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // The quit is for the loop outside.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      const Window* w = WindowSystem::Get().Find(hwnd);
      over = w && HitTestFrame(*w, msg.pt) == box;
      SetPushed(hwnd, over ? box : 0);
      if (msg.message == WM_LBUTTONUP) {
        released = true;
        break;
      }
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    DispatchMessageW(&msg);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SetPushed(hwnd, 0);
  return released && over;
}

POINT PointOf(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

RECT FrameInsets(DWORD style, bool desktopFrames) {
  if (desktopFrames || (style & WS_CHILD) || !HasCaption(style)) return {};
  const int edge = GetSystemMetrics(SM_CXDLGFRAME);
  return {edge, GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION), edge,
          GetSystemMetrics(SM_CYDLGFRAME)};
}

RECT WindowRectOf(const Window& w) {
  if (!w.top) return w.rect;
  const RECT& f = w.top->frame;
  return {w.rect.left - f.left, w.rect.top - f.top, w.rect.right + f.right, w.rect.bottom + f.bottom};
}

FrameParts FramePartsOf(const Window& w) {
  FrameParts parts;
  if (!w.top || !HasFrame(w)) return parts;
  const SIZE size = WindowSize(w);
  const int edge = GetSystemMetrics(SM_CYDLGFRAME);
  parts.caption = {edge, edge, size.cx - edge, edge + GetSystemMetrics(SM_CYCAPTION) - kCaptionLine};
  // A button is a caption button's size less its margins: 2 across, 4 down.
  const int boxWidth = GetSystemMetrics(SM_CXSIZE) - kBoxInsetX;
  const int boxTop = parts.caption.top + kBoxInsetY;
  const int boxBottom = boxTop + GetSystemMetrics(SM_CYSIZE) - 2 * kBoxInsetY;
  const int closeRight = parts.caption.right - kBoxInsetX;
  parts.closeBox = {closeRight - boxWidth, boxTop, closeRight, boxBottom};
  if (w.style & WS_MINIMIZEBOX) {
    const int right = parts.closeBox.left - kBoxGap;
    parts.minimizeBox = {right - boxWidth, boxTop, right, boxBottom};
  }
  return parts;
}

LRESULT HitTestFrame(const Window& w, POINT screen) {
  const RECT whole = WindowRectOf(w);
  if (!PtInRect(&whole, screen)) return HTNOWHERE;
  if (PtInRect(&w.rect, screen)) return HTCLIENT;
  const POINT at{screen.x - whole.left, screen.y - whole.top};
  const FrameParts parts = FramePartsOf(w);
  if (PtInRect(&parts.closeBox, at)) return HTCLOSE;
  if (PtInRect(&parts.minimizeBox, at)) return HTMINBUTTON;
  // The caption takes in the line under its bar.
  RECT caption = parts.caption;
  caption.bottom += kCaptionLine;
  if (PtInRect(&caption, at)) return HTCAPTION;
  return HTBORDER;
}

void PaintFrameIfDirty(Window& w) {
  if (!w.top || !w.top->frameDirty) return;
  w.top->frameDirty = false;
  if (!HasFrame(w)) return;
  const SIZE size = WindowSize(w);
  const RECT whole{0, 0, size.cx, size.cy};
  const HDC hdc = gdi::CreateSurfaceDc(SurfaceOf(w), {0, 0}, std::span(&whole, 1), w.top->scale);
  if (!hdc) return;
  PaintBorder(hdc, w);
  PaintCaption(hdc, w, FramePartsOf(w));
  gdi::DestroySurfaceDc(hdc);
  MarkDirty(w.handle, whole);
}

LRESULT DefFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCHITTEST:
      return w->top ? HitTestFrame(*w, PointOf(lParam)) : HTCLIENT;
    case WM_NCACTIVATE:
      if (w->top) MarkFrameDirty(*w);
      return TRUE;
    // A quick second press on the frame is a press like the first: this
    // frame has no maximise for a double click on the caption to do.
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      switch (wParam) {
        case HTCAPTION:
          SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
          break;
        case HTCLOSE:
          if (TrackBox(hwnd, HTCLOSE)) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
          break;
        case HTMINBUTTON:
          if (TrackBox(hwnd, HTMINBUTTON)) SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
          break;
      }
      return 0;
    case WM_NCRBUTTONDOWN:
      // On the press, not the release: a desktop shows its window menu only
      // for a button that is still held.
      if (wParam == HTCAPTION && w->top && w->top->hostWindow && ws.host) {
        POINT client = PointOf(lParam);
        ScreenToClient(hwnd, &client);
        ws.host->ShowWindowMenu(w->top->hostWindow, client);
      }
      return 0;
    case WM_SYSCOMMAND:
      // SC_MOVE: the desktop moves the window; its grab of the pointer takes
      // the release of the button that started the move.
      if (w->top && w->top->hostWindow && ws.host) {
        ws.host->BeginMove(w->top->hostWindow);
        ws.keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace plat::user
