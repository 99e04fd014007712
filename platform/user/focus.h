// Keyboard focus and activation, for the window system's own files.
#pragma once

#include "win/types.h"

namespace plat::user {

// Makes `top` the active top-level window (null: none), sending WM_ACTIVATE
// to the window losing and the window gaining activation. `raiseOnDesktop`
// asks the host to bring the window forward; it is false when the desktop
// itself reported the change.
void Activate(HWND top, WORD how, bool raiseOnDesktop);
// After the active window `gone` is hidden or destroyed: activates its owner
// when that is shown, else the last shown top-level window, else none.
void ActivateAfterLoss(HWND gone, HWND owner);
// Takes the focus away when it lies in the window or one of its descendants.
void LoseFocusWithin(HWND hwnd);

}  // namespace plat::user
