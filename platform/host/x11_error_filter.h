// What the X connection under SDL may report, and how the program ends when
// its display or its window goes away.
//
// Xlib's default handlers print a dump and call exit(), which runs the static
// destructors; those destroy SDL windows over a connection that may be dead,
// and SDL then waits on it forever. Here every such end is one line on stderr
// and an immediate exit with status 1.
//
// Some errors are harmless: SDL wakes its blocked event wait by sending an X
// event to one of its windows over a second connection, and when the window
// is destroyed before the server gets to that request, that connection
// receives BadWindow. Errors about windows the program no longer shows are
// dropped for that reason.
#pragma once

namespace plat::host {

// While it lives, the process's X error handlers are the ones above.
class X11ErrorFilter {
 public:
  X11ErrorFilter();
  ~X11ErrorFilter();
  X11ErrorFilter(const X11ErrorFilter&) = delete;
  X11ErrorFilter& operator=(const X11ErrorFilter&) = delete;

  // The X windows the program shows. An error about one of them, or its
  // destruction while it is shown, means another client destroyed it.
  void Shown(unsigned long window);
  void Forget(unsigned long window);
  bool IsShown(unsigned long window) const;
};

// Ends the program because another client destroyed one of its windows.
[[noreturn]] void ExitWindowDestroyed();

}  // namespace plat::host
