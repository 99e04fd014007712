// Windows virtual-key codes for keys as xkbcommon knows them: the key
// translation both desktop hosts share.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

#include "win/types.h"

namespace plat::host {

// `shown` is the symbol the key gives with the modifiers in effect, `base`
// the one it gives alone in the active layout, `evdevKey` its place on the
// keyboard (a Linux input key code). As on X11: letters and digits follow the
// layout where it gives them and their place on a US keyboard otherwise; both
// Shift, Control and Alt keys give the generic codes; keypad keys depend on
// Num Lock. 0 for a key with no code.
UINT VirtualKeyFromXkb(xkb_keysym_t shown, xkb_keysym_t base, std::uint32_t evdevKey);

// A keyboard's keymap and the state of its modifiers and layout, whichever
// display server sends them. Key codes are xkb's: the evdev code plus 8.
class XkbKeyboard {
 public:
  // Takes both; a keymap without a state (or none) leaves no keyboard.
  void Reset(xkb_keymap* keymap, xkb_state* state);
  bool Ready() const { return keymap_ && state_; }
  xkb_keymap* Keymap() const { return keymap_.get(); }
  xkb_state* State() const { return state_.get(); }
  // The modifiers and layout the display server says are in effect.
  void UpdateMask(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

  // The virtual key of `code` in the state now; 0 for none or no keymap.
  UINT VirtualKey(xkb_keycode_t code) const;
  // The keysym `code` gives in the state now (0 for none or no keymap), and
  // the modifiers in effect as X's core state mask.
  xkb_keysym_t Keysym(xkb_keycode_t code) const;
  std::uint32_t CoreModifiers() const;
  bool Repeats(xkb_keycode_t code) const { return keymap_ && xkb_keymap_key_repeats(keymap_.get(), code); }

 private:
  struct Unref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
  };
  std::unique_ptr<xkb_keymap, Unref> keymap_;
  std::unique_ptr<xkb_state, Unref> state_;
};

}  // namespace plat::host
