#include "x11_error_filter.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/desktop_lost.h"

namespace plat::host {
namespace {

// Xlib keeps one handler of each kind per process: the state of the handlers
// is the process's too.
struct Handlers {
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIo = nullptr;
  std::vector<unsigned long> shown;
};

Handlers& State() {
  static Handlers handlers;
  return handlers;
}

bool IsShownWindow(unsigned long window) {
  const std::vector<unsigned long>& shown = State().shown;
  return std::find(shown.begin(), shown.end(), window) != shown.end();
}

int OnError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (aboutWindow) {
    if (IsShownWindow(error->resourceid)) ExitWindowDestroyed();
    return 0;
  }
  // Anything else means requests the program relies on have failed; Xlib
  // would end it too, but with a multi-line dump and exit().
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  ExitDesktopLost("the display refused a request (" + std::string(text) + ", request code " +
                  std::to_string(error->request_code) + ")");
}

int OnConnectionLost(Display*) { ExitDesktopLost("lost the connection to the display"); }

}  // namespace

X11ErrorFilter::X11ErrorFilter() {
  State().previousError = XSetErrorHandler(OnError);
  State().previousIo = XSetIOErrorHandler(OnConnectionLost);
}

X11ErrorFilter::~X11ErrorFilter() {
  XSetErrorHandler(State().previousError);
  XSetIOErrorHandler(State().previousIo);
  State().shown.clear();
}

void X11ErrorFilter::Shown(unsigned long window) {
  if (!IsShownWindow(window)) State().shown.push_back(window);
}

void X11ErrorFilter::Forget(unsigned long window) { std::erase(State().shown, window); }

bool X11ErrorFilter::IsShown(unsigned long window) const { return IsShownWindow(window); }

void ExitWindowDestroyed() { ExitDesktopLost("another program destroyed the window"); }

}  // namespace plat::host
