// Update regions and the paint cycle, for the window system's own files.
#pragma once

#include <memory>

#include "gdi/window_system.h"
#include "win/types.h"

namespace plat::user {

// Adds `rect` (client coordinates; null = the whole client area) to the
// update region of the window and, when it does not clip its children or
// `allChildren` is set, to the children it overlaps.
void InvalidateTree(HWND hwnd, const RECT* rect, bool erase, bool allChildren);
// The first shown window, in painting order (a parent before its children,
// siblings from the top of the z-order down), that has something to paint.
HWND NextWindowToPaint(HWND within);
// Lets GetDC and ReleaseDC of the drawing layer serve windows for as long as
// the returned source lives.
std::unique_ptr<gdi::WindowDcSource> MakeWindowDcSource();
// Releases the DCs a window still holds when it is destroyed.
void ForgetPaintDCs(HWND hwnd);

}  // namespace plat::user
