#include "x11_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace plat::host {
namespace {

// Xlib keeps one error handler per process; this is the one it had before.
XErrorHandler& PreviousHandler() {
  static XErrorHandler previous = nullptr;
  return previous;
}

int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return PreviousHandler()(display, error);
}

}  // namespace

// XSetErrorHandler returns Xlib's default handler when none was installed,
// so there is always one to pass the other errors to.
X11ErrorFilter::X11ErrorFilter() { PreviousHandler() = XSetErrorHandler(Filter); }

X11ErrorFilter::~X11ErrorFilter() { XSetErrorHandler(PreviousHandler()); }

}  // namespace plat::host
