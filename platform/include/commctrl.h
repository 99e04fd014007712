// The common controls: their initialisation, the tooltip control and the
// mouse-leave request under its common-controls name.
#pragma once

#include <cstddef>

#include "windows.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;  // sizeof(INITCOMMONCONTROLSEX)
  DWORD dwICC;   // ICC_* classes wanted
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

#define ICC_WIN95_CLASSES 0x000000FF

// TRUE for a structure of the right size. The classes this layer offers are
// registered when first used, so asking for any of them changes nothing.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track);

// The tooltip control: a popup window owned by the top-level window of the
// window given as its parent. It keeps tools (areas of windows, each with a
// text) and is told of the mouse through relayed messages; once the pointer
// has rested over a tool with text for the initial delay, while the control
// is active, the tip shows that text under the pointer, wrapped at the
// maximum tip width when one is set. The delay is measured with the times of
// the relayed messages: the tip shows at the first one that comes after it.
#define TOOLTIPS_CLASSW L"tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSW

struct TTTOOLINFOW {
  UINT cbSize;       // sizeof(TTTOOLINFOW), or at least up to lpszText
  UINT uFlags;       // TTF_*
  HWND hwnd;         // the window the tool lies in
  UINT_PTR uId;      // the tool's id; its window with TTF_IDISHWND
  RECT rect;         // the tool in hwnd's client coordinates, unless TTF_IDISHWND
  HINSTANCE hinst;   // not used: texts are given as strings
  LPWSTR lpszText;   // the tip's text; null or empty for none
  LPARAM lParam;
  void* lpReserved;
};
using TOOLINFOW = TTTOOLINFOW;
using LPTTTOOLINFOW = TTTOOLINFOW*;
using LPTOOLINFOW = TTTOOLINFOW*;
#define TTTOOLINFOW_V1_SIZE offsetof(TTTOOLINFOW, lParam)

#define TTF_IDISHWND 0x0001  // uId is a window: the tool is its whole client area

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)          // wParam: TRUE to activate, FALSE to deactivate
#define TTM_SETDELAYTIME (WM_USER + 3)      // wParam: TTDT_INITIAL or TTDT_AUTOMATIC; lParam: ms, -1 the default
#define TTM_RELAYEVENT (WM_USER + 7)        // lParam: MSG* of a mouse message
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)     // wParam: TTDT_INITIAL
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)   // lParam: width in pixels, -1 none; returns the previous one
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)              // hides the tip
#define TTM_ADDTOOLW (WM_USER + 50)         // lParam: TTTOOLINFOW*; TRUE when added
#define TTM_DELTOOLW (WM_USER + 51)         // lParam: TTTOOLINFOW* naming hwnd and uId
#define TTM_ADDTOOL TTM_ADDTOOLW
#define TTM_DELTOOL TTM_DELTOOLW
