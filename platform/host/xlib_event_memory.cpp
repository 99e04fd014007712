#include "xlib_event_memory.h"

#include <X11/Xlibint.h>

namespace plat::host {

void ReleaseFreedEventEntries(Display* display) {
  if (!display) return;
  LockDisplay(display);
  // Xlib takes entries from this list before it allocates new ones, and
  // frees it the same way when the display closes.
  while (_XQEvent* entry = display->qfree) {
    display->qfree = entry->next;
    Xfree(entry);
  }
  UnlockDisplay(display);
}

}  // namespace plat::host
