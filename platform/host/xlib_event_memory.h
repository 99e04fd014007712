// Memory Xlib keeps for events it has already handed out.
#pragma once

#include <X11/Xlib.h>

namespace plat::host {

// Xlib keeps every event queue entry it ever allocated on the display's free
// list and frees them only when the display is closed, so a burst of input
// read at once (SDL reads all the connection holds) would stay in the process
// for good. Frees that list; call it when the queue has been worked off,
// between reads.
void ReleaseFreedEventEntries(Display* display);

}  // namespace plat::host
