// The creation hook through which a class library binds its objects to new
// windows before their first message.
#pragma once

#include "win/types.h"

namespace plat::user {

// Runs the hook chain of `kind`; the first hook's result, or 0 without hooks.
LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam);

}  // namespace plat::user
