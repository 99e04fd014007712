// Input from the host, turned into the window system's messages.
#pragma once

#include "host/host.h"

namespace plat::user {

// Acts on one host event: pointer and key events become queued input
// messages for the window they belong to; window events (close, focus,
// minimise, move, colour change) act at once.
void ProcessHostEvent(const host::Event& event);

}  // namespace plat::user
