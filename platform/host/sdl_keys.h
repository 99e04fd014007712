// Windows virtual-key codes for SDL's keys.
#pragma once

#include <SDL_keyboard.h>

#include "win/types.h"

namespace plat::host {

// Letters, digits and punctuation follow the active layout where it gives
// them, and their place on a US keyboard otherwise; both Shift, Control and
// Alt keys give the generic codes; keypad keys depend on Num Lock as on
// Windows. 0 for a key with no code.
UINT VirtualKeyFromSdl(const SDL_Keysym& key);

}  // namespace plat::host
