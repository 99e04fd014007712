// What the built-in controls that show text do alike with their text, font
// and enabled state: each change shows, so the control repaints.
#pragma once

#include "win/types.h"

namespace plat::user {

// Handles WM_SETTEXT, WM_SETFONT, WM_GETFONT and WM_ENABLE for a control
// that keeps its font in `font`; false for any other message.
bool HandleTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font, LRESULT& result);

}  // namespace plat::user
