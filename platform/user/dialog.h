// The dialog manager's records, for the window system's own files.
#pragma once

#include "user/window.h"
#include "win/types.h"

namespace plat::user {

struct DialogState final : ControlState {
  HFONT font = nullptr;
  bool ownsFont = false;  // made from the template: deleted with the dialog
  SIZE baseUnits{};       // dialog units: x = 4 units, y = 8 units
  WORD defaultId = 0;     // DM_SETDEFID, or the template's default push button
  HWND savedFocus = nullptr;  // the control to refocus when the dialog is activated again
  bool ended = false;
  INT_PTR result = 0;
};

// Null when the window is not a dialog.
DialogState* FindDialogState(HWND hwnd);

// Keeps the dialog's default push button look where the user expects it:
// a push button that takes the focus looks like the default button, and the
// dialog's own default button looks so again when the focus leaves buttons.
void TrackDefaultButton(HWND oldFocus, HWND newFocus);

}  // namespace plat::user
