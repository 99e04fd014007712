// Windows virtual-key codes for the keys of a Wayland seat.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

#include "win/types.h"

namespace plat::host::wayland {

// `shown` is the symbol the key gives with the modifiers in effect, `base`
// the one it gives alone in the active layout, `evdevKey` its place on the
// keyboard (a Linux input key code). As on X11: letters and digits follow the
// layout where it gives them and their place on a US keyboard otherwise; both
// Shift, Control and Alt keys give the generic codes; keypad keys depend on
// Num Lock. 0 for a key with no code.
UINT VirtualKeyFromXkb(xkb_keysym_t shown, xkb_keysym_t base, std::uint32_t evdevKey);

}  // namespace plat::host::wayland
