// The frame the window system draws around a top-level window with a caption
// where the desktop draws none (a Wayland compositor without server-side
// decorations): the classic look's caption bar with the title, its close and
// minimise boxes and the dialog frame; what lies where on it, and what a
// press on it does.
#pragma once

#include "user/window.h"
#include "win/types.h"

namespace plat::user {

// The thickness of each side of the frame the window system gives a window of
// `style`: none for a child, a window without a caption, or where
// `desktopFrames` (the desktop draws the frames itself).
RECT FrameInsets(DWORD style, bool desktopFrames);

// The whole window in screen coordinates: its client area and its frame.
RECT WindowRectOf(const Window& w);

// The parts of a top-level window's frame in window coordinates (the frame's
// top-left corner is 0, 0). A part the window does not have is empty.
struct FrameParts {
  RECT caption{};  // the bar with the title and the caption buttons
  RECT closeBox{};
  RECT minimizeBox{};
};
FrameParts FramePartsOf(const Window& w);

// What lies at `screen`: HTCLIENT in the client area; HTCAPTION, HTCLOSE,
// HTMINBUTTON or HTBORDER on the frame; HTNOWHERE outside the window.
LRESULT HitTestFrame(const Window& w, POINT screen);

// Draws the frame into the window's pixels if it changed since it was last
// drawn; the host is shown it at the next present.
void PaintFrameIfDirty(Window& w);

// DefWindowProc for the frame's messages: WM_NCHITTEST, WM_NCACTIVATE, the
// presses on the frame and WM_SYSCOMMAND's SC_MOVE.
LRESULT DefFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat::user
