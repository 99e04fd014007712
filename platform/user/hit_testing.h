// Which window a screen point falls on.
#pragma once

#include "win/types.h"

namespace plat::user {

// The window that pointer input at `screen` goes to, ignoring capture: the
// deepest visible window there whose WM_NCHITTEST does not answer
// HTTRANSPARENT (those let the point through to the windows beneath them).
// A disabled child keeps the input for its parent. `code` receives the
// hit-test result of the window found.
HWND HitTest(POINT screen, LRESULT* code);

}  // namespace plat::user
