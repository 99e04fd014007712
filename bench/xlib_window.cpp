// The floor for start-up: a raw Xlib program that maps a 620 x 190 window,
// puts one image into it and waits to be closed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Redraws a client-side image from an event loop each time the last Expose event of a run arrives,
// its count being 0, and leaves the loop on the window manager's delete request.
int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xlib_window: cannot open the display\n");
    return 1;
  }
  constexpr int kWidth = 620, kHeight = 190;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
  XStoreName(display, window, "Xlib window");
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  // Selected before the window is mapped, so that the first Expose, which triggers the first
  // drawing, is not missed.
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);

  auto* pixels = static_cast<char*>(std::malloc(std::size_t{kWidth} * kHeight * 4));
  for (int i = 0; i < kWidth * kHeight; ++i) std::memcpy(pixels + i * 4, "\xF0\xF0\xF0\x00", 4);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0, pixels, kWidth, kHeight, 32, 0);
  const GC gc = DefaultGC(display, screen);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
      XFlush(display);
    }
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
  }
  // Frees the pixel buffer along with the image, which is why the buffer comes from malloc and has
  // no free of its own.
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
