// Looking at an X display from outside a program: its windows, their
// properties and the pixels the server shows. Used by tests and by the
// start-up benchmark, which must not need the program's help.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace spinora::testing {

struct DisplayCloser {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<::Display, DisplayCloser>;

// Connects to `name`. X errors in the calls below (a window that went away,
// an image outside a window) make them fail instead of ending the process.
DisplayPtr OpenDisplay(const std::string& name);

// The first window, searching the whole tree, whose _NET_WM_NAME (or WM_NAME)
// is `title` (UTF-8); 0 when there is none.
::Window FindWindowByTitle(::Display* display, const std::string& title);

// Whether the window and all its ancestors are mapped.
bool IsShown(::Display* display, ::Window window);

// The pixels of a rectangle of `window` as 0x00RRGGBB, row by row; nullopt
// when the rectangle is not inside the window or the window is not viewable.
std::optional<std::vector<std::uint32_t>> Grab(::Display* display, ::Window window, int x, int y, int width,
                                               int height);

// The window's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels.
std::vector<std::uint32_t> Icon(::Display* display, ::Window window);

// The window's WM_CLASS: the instance and the class name; nullopt when it
// has none.
struct WindowClass {
  std::string instance, name;
};
std::optional<WindowClass> WmClass(::Display* display, ::Window window);

// Starts counting the top-level windows created on the display from now on.
void WatchWindowCreation(::Display* display);
// The top-level windows created since the watch began or since the last
// call, once the server has told all of them.
int CreatedWindows(::Display* display);

// The cursor the server shows now, pixels 0xAARRGGBB row by row.
struct CursorImage {
  int width = 0, height = 0;
  int xHot = 0, yHot = 0;
  std::vector<std::uint32_t> pixels;
};
std::optional<CursorImage> CurrentCursor(::Display* display);

// Gives the window the keyboard focus and at once clicks `button` at (x, y)
// in it, as a window manager does when a click activates a window.
void FocusAndClick(::Display* display, ::Window window, int x, int y, unsigned button);
// Takes the keyboard focus from every window.
void Unfocus(::Display* display);

// Destroys the window as another client of the display.
void DestroyWindow(::Display* display, ::Window window);

// Asks the window to close the way a window manager's close box does
// (WM_DELETE_WINDOW); false when the window does not take that request.
bool RequestClose(::Display* display, ::Window window);

}  // namespace spinora::testing
