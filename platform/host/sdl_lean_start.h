// SDL's video start without what it would set up for nothing here: the X
// input method's Compose table (the program takes no text input), a D-Bus
// session bus started on demand for input-method and screen-saver services
// it never uses, and a pointer grab on every press that X's implicit grab
// already gives.
#pragma once

namespace plat::host {

// SDL_InitSubSystem(SDL_INIT_VIDEO) with those left out; its result. The
// environment is changed only for the call: the process's children (a
// browser opened for a link) see the desktop's own settings.
int InitLeanSdlVideo();

}  // namespace plat::host
