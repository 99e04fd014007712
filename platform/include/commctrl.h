// The common controls: their initialisation, the tooltip control and the
// mouse-leave request under its common-controls name.
#pragma once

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

// The tooltip control: a hidden popup window owned by the top-level window
// of the window given as its parent. It holds no tools (TTM_ADDTOOL and the
// other tool messages are refused with 0), so it never shows a tip; relayed
// mouse messages are taken and ignored.
#define TOOLTIPS_CLASSW L"tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSW

#define TTM_ACTIVATE (WM_USER + 1)          // wParam: TRUE to activate, FALSE to deactivate
#define TTM_RELAYEVENT (WM_USER + 7)        // lParam: MSG* of a mouse message
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)   // lParam: width in pixels, -1 none; returns the previous one
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
