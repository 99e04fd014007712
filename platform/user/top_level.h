// Top-level windows on the desktop: their pixels and their host windows.
#pragma once

#include "host/host.h"
#include "user/window.h"

namespace plat::user {

// A captionless tool window popup (a menu, a tooltip): it comes and goes with
// what the user does in the window that opened it, which stays active.
bool IsTransientPopup(const Window& w);

// The top-level part of a window record; false when the window is too large
// to ever have pixels.
bool MakeTopLevel(Window& w);
// The window's pixel store, sized to the whole window (its frame and client area). It is made when first
// needed, so windows that never draw (tooltips without tips) hold none;
// null when the memory cannot be had.
std::shared_ptr<Surface> SurfaceOf(Window& w);
// After a change of size: the pixels are made anew at the next use.
void DropSurface(Window& w);

// The host has laid the window out at a new device scale: its pixels are
// made anew at that scale and everything in it is drawn again.
void RescaleTopLevel(HWND top, ScaleFactor scale);

// The desktop started or stopped drawing the window's frame: the window
// system's own frame goes or comes around the unchanged client area, and the
// window is drawn again.
void ReframeTopLevel(HWND top, bool desktopFrame);

// The host window is made when the window is first shown, so windows that
// are never shown (tooltips without tips) cost the desktop nothing.
void ShowHostWindow(Window& w, host::ShowMode mode);
void MoveHostWindow(const Window& w);
void DestroyHostWindow(Window& w);
void UpdateHostTitle(const Window& w);
void UpdateHostIcon(const Window& w);
HWND TopLevelOfHostWindow(host::WindowId id);

// Records that `rect` (the top-level window's window coordinates, the frame's
// top-left corner at 0, 0) changed.
void MarkDirty(HWND top, const RECT& rect);
// Records that the window's frame is to be drawn again before the next present.
void MarkFrameDirty(Window& w);
// Hands the changed parts of every shown top-level window to the host.
void PresentDirty();

}  // namespace plat::user
