// What the class library's own files reach inside CWnd, and the creation
// hook that binds an object to its window before the window's first message.
#pragma once

#include "afxwin.h"

namespace plat::mfc {

struct WndAccess {
  static WNDPROC& Super(CWnd& w) { return w.m_pfnSuper; }
  static void PreSubclass(CWnd& w) { w.PreSubclassWindow(); }
};

// The next window created is bound to `window` (attached, PreSubclassWindow,
// then its messages routed through the object) as it is created.
void BindNextWindow(CWnd* window);
// Ends the binding, whether or not a window was created.
void StopBinding();

// What the class library does once a dialog has handled WM_INITDIALOG: a
// dialog that its template leaves at the origin, unowned (or with its owner
// disabled) and still hidden and unmoved is centred.
void CentreNewDialog(HWND dialog, const RECT& rectBeforeInit);

// Hands a message that is about to be dispatched to the PreTranslateMessage
// of its window and its parents; TRUE when one of them took it.
BOOL PreTranslate(MSG* msg);
// Whether a message is waiting (one is left in the queue).
bool MessageWaiting();
// Takes one message and dispatches it unless pre-translation took it; false
// when it was WM_QUIT, which is then in `msg`.
bool PumpMessage(MSG& msg);
// Idle time: the application's OnIdle, or the freeing of temporary objects.
void IdleOnce();

}  // namespace plat::mfc
