// The core keyboard through XKB: its keymap and state from the server,
// kept current as they change (a layout switched while the program runs),
// and keys held down told apart from their auto-repeat.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstdint>
#include <memory>

#include "host/x11/x11_connection.h"
#include "host/xkb_keys.h"

namespace plat::host::x11 {

class Keyboard {
 public:
  // A keyboard with no keymap, which gives no keys, where the server has no XKB.
  explicit Keyboard(const Connection& connection);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();

  // True for an XKB event, which it has taken.
  bool Take(const xcb_generic_event_t& event);

  struct Key {
    UINT vk = 0;
    bool repeat = false;
    xkb_keysym_t keysym = 0;  // what the key gives in the state now, for a screen reader
  };
  // A key press or release; vk 0 for a key with no virtual key.
  Key Pressed(xcb_keycode_t code);
  Key Released(xcb_keycode_t code);
  // The focus went elsewhere: no key is held for this program any more.
  void ForgetHeld() { held_.reset(); }

 private:
  void LoadKeymap();

  const Connection& connection_;
  xkb_context* context_ = nullptr;
  std::int32_t device_ = -1;
  std::uint8_t firstEvent_ = 0;
  XkbKeyboard keys_;
  std::bitset<256> held_;
};

}  // namespace plat::host::x11
