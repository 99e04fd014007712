// Keeps a harmless X error from ending the process under SDL.
//
// SDL wakes its blocked event wait by sending an X event to one of its
// windows over a second connection. When the window is destroyed before the
// server gets to that request, the second connection receives BadWindow,
// which Xlib's default handler answers by exiting the process (status 1,
// typically as SDL closes the connection at shutdown).
#pragma once

namespace plat::host {

// While it lives, BadWindow errors of SendEvent requests are dropped; every
// other error goes to the handler that was installed before.
class X11ErrorFilter {
 public:
  X11ErrorFilter();
  ~X11ErrorFilter();
  X11ErrorFilter(const X11ErrorFilter&) = delete;
  X11ErrorFilter& operator=(const X11ErrorFilter&) = delete;
};

}  // namespace plat::host
