// What waits in the message queue, for services beside the window system
// that must not flood it. Reading it retrieves nothing and pumps nothing.
#pragma once

#include "win/types.h"

namespace plat::user {

// Whether `message` for `hwnd` waits among the posted messages.
bool IsMessagePosted(HWND hwnd, UINT message);

}  // namespace plat::user
