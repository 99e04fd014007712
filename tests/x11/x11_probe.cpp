/*
 * Asks an X server about the windows, pixels and cursor it shows and sends windows synthetic
 * input, all over the Display the caller passes in. OpenDisplay comes first, and its result is
 * null when the connection fails. Functions that are given a window hold an IgnoreErrors while
 * they run, so a window that vanishes gives an empty result or no effect. Counting takes two
 * steps: WatchWindowCreation subscribes to events on the root window, and CreatedWindows takes
 * them from the queue of the same Display.
 */
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <bit>
#include <cstring>

namespace spinora::testing {
namespace {

struct XFreer {
  void operator()(void* data) const { XFree(data); }
};
// Xlib's error handler is process-wide, and its default one exits: swapped in
// only for the probe's own calls, so that the program under test keeps
// Xlib's usual handling. The calls are round trips (or end in XSync), so
// their errors arrive while the swap lasts.
class IgnoreErrors {
 public:
  IgnoreErrors() : previous_(XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; })) {}
  ~IgnoreErrors() { XSetErrorHandler(previous_); }
  IgnoreErrors(const IgnoreErrors&) = delete;
  IgnoreErrors& operator=(const IgnoreErrors&) = delete;

 private:
  XErrorHandler previous_;
};

// XDestroyImage also frees the pixel data, which XFree on the structure would leave behind.
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Prefers _NET_WM_NAME and falls back to WM_NAME. The length 1024 counts 32-bit units, so up to
// 4096 bytes are read and a longer title is cut. A property that does not exist still returns
// Success, with type None and no data, hence the check of data.
std::optional<std::string> Utf8Name(::Display* display, ::Window window) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    std::unique_ptr<unsigned char, XFreer> owned(data);
    if (type == utf8 && format == 8) return std::string(reinterpret_cast<char*>(data), count);
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    std::unique_ptr<char, XFreer> owned(name);
    return std::string(name);
  }
  return std::nullopt;
}

::Window Search(::Display* display, ::Window window, const std::string& title) {
  if (Utf8Name(display, window) == title) return window;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  // A window can go away during the walk; its branch then counts as not found and the search goes
  // on with its siblings.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  std::unique_ptr<::Window, XFreer> owned(children);
  // Topmost first: the newest of several windows with the same title.
  for (unsigned int i = count; i-- > 0;) {
    if (const ::Window found = Search(display, children[i], title)) return found;
  }
  return 0;
}

// An 8-bit channel from a pixel under a visual's channel mask.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // A mask of zero has no lowest bit to shift to and would make max, the divisor below, zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  // Scales the field to 0 to 255: under mask 0xF800 the shift is 11 and max 31, so a field of 16
  // gives 16 * 255 / 31 = 131 and 31 gives 255. Eight-bit fields come out unchanged.
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

DisplayPtr OpenDisplay(const std::string& name) { return DisplayPtr(XOpenDisplay(name.c_str())); }

::Window FindWindowByTitle(::Display* display, const std::string& title) {
  IgnoreErrors ignore;
  return Search(display, DefaultRootWindow(display), title);
}

bool IsShown(::Display* display, ::Window window) {
  IgnoreErrors ignore;
  XWindowAttributes attributes;
  // IsViewable also demands that every ancestor is mapped; a mapped window in an unmapped parent
  // is IsUnviewable.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::optional<std::vector<std::uint32_t>> Grab(::Display* display, ::Window window, int x, int y, int width,
                                               int height) {
  // Checked before the casts to unsigned, which would turn a negative size into a huge one.
  if (width <= 0 || height <= 0) return std::nullopt;
  IgnoreErrors ignore;
  XImage* raw = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
  if (!raw) return std::nullopt;
  std::unique_ptr<XImage, ImageDestroyer> image(raw);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long p = XGetPixel(image.get(), column, row);
      pixels.push_back((Channel(p, image->red_mask) << 16) | (Channel(p, image->green_mask) << 8) |
                       Channel(p, image->blue_mask));
    }
  }
  return pixels;
}

std::vector<std::uint32_t> Icon(::Display* display, ::Window window) {
  IgnoreErrors ignore;
  const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success ||
      !data) {
    return {};
  }
  std::unique_ptr<unsigned char, XFreer> owned(data);
  if (format != 32) return {};
  // Format 32 items come as longs, sign-extended from their 32 bits.
  const auto* values = reinterpret_cast<const long*>(data);
  std::vector<std::uint32_t> items;
  for (unsigned long i = 0; i < count; ++i) items.push_back(static_cast<std::uint32_t>(values[i]));
  return items;
}

std::optional<WindowClass> WmClass(::Display* display, ::Window window) {
  IgnoreErrors ignore;
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return std::nullopt;
  // Either string may be null, from which std::string must not be built.
  WindowClass result{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
  XFree(hint.res_name);
  XFree(hint.res_class);
  return result;
}

void WatchWindowCreation(::Display* display) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // True throws away the events already queued, so creations from before the watch are not
  // counted. SubstructureNotifyMask on the root reports its direct children only.
  XSync(display, True);
}

int CreatedWindows(::Display* display) {
  // After this round trip each creation the server has handled is in the local queue; the loop
  // takes them out without waiting, so the next call starts from zero.
  XSync(display, False);
  int created = 0;
  XEvent event;
  while (XCheckTypedWindowEvent(display, DefaultRootWindow(display), CreateNotify, &event)) ++created;
  return created;
}

std::optional<CursorImage> CurrentCursor(::Display* display) {
  IgnoreErrors ignore;
  XFixesCursorImage* raw = XFixesGetCursorImage(display);
  if (!raw) return std::nullopt;
  std::unique_ptr<XFixesCursorImage, XFreer> image(raw);
  CursorImage cursor{image->width, image->height, image->xhot, image->yhot, {}};
  // The pixels come as longs, one per pixel.
  const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
  for (std::size_t i = 0; i < count; ++i) cursor.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
  return cursor;
}

void FocusAndClick(::Display* display, ::Window window, int x, int y, unsigned button) {
  IgnoreErrors ignore;
  // The server refuses the focus to a window that is not viewable; that error is ignored and the
  // click is sent all the same.
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (const int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    // Sent straight to the window, so the pointer does not move and the event arrives marked as
    // synthetic.
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }
  XSync(display, False);
}

void Unfocus(::Display* display) {
  IgnoreErrors ignore;
  // With the focus set to None the server drops key presses until a new focus is set.
  XSetInputFocus(display, None, RevertToNone, CurrentTime);
  XSync(display, False);
}

void DestroyWindow(::Display* display, ::Window window) {
  IgnoreErrors ignore;
  XDestroyWindow(display, window);
  XSync(display, False);
}

bool RequestClose(::Display* display, ::Window window) {
  IgnoreErrors ignore;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Atom* supported = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display, window, &supported, &count)) return false;
  std::unique_ptr<Atom, XFreer> owned(supported);
  bool takesDelete = false;
  // Only a window that lists WM_DELETE_WINDOW in WM_PROTOCOLS takes part in this exchange; others
  // are sent nothing and the answer is false.
  for (int i = 0; i < count; ++i) takesDelete = takesDelete || supported[i] == deleteWindow;
  if (!takesDelete) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. A true result
  // means the request was sent, not that the window closed.
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XSync(display, False);
  return sent;
}

}  // namespace spinora::testing
