#include "host/x11/x11_keyboard.h"

// xcb's XKB header names a field `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace plat::host::x11 {
namespace {

// The three XKB events share their first bytes.
struct XkbAny {
  std::uint8_t response_type;
  std::uint8_t xkbType;
  std::uint16_t sequence;
  xcb_timestamp_t time;
  std::uint8_t deviceID;
};

}  // namespace

Keyboard::Keyboard(const Connection& connection) : connection_(connection) {
  xcb_connection_t* c = connection.Get();
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent_, nullptr)) {
    return;
  }
  device_ = xkb_x11_get_core_keyboard_device_id(c);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (device_ < 0 || !context_) return;
  constexpr std::uint16_t kEvents =
      XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  constexpr std::uint16_t kMapParts =
      XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
      XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
      XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  // Only the modifiers and the group matter to the key state. Every detail of
  // the state would bring a notification with each mouse button too, and so a
  // second wake-up for every press and release.
  constexpr std::uint16_t kStateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                        XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                        XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
  constexpr std::uint16_t kKeyboardParts = XCB_XKB_NKN_DETAIL_KEYCODES;
  xcb_xkb_select_events_details_t details{};
  details.affectNewKeyboard = kKeyboardParts;
  details.newKeyboardDetails = kKeyboardParts;
  details.affectState = kStateParts;
  details.stateDetails = kStateParts;
  xcb_xkb_select_events_aux(c, static_cast<xcb_xkb_device_spec_t>(device_), kEvents, 0, 0, kMapParts, kMapParts,
                            &details);
  // A key held down then repeats as presses alone, without a release between.
  xcb_discard_reply(c, xcb_xkb_per_client_flags(c, static_cast<xcb_xkb_device_spec_t>(device_),
                                                XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                           .sequence);
  LoadKeymap();
}

Keyboard::~Keyboard() {
  keys_.Reset(nullptr, nullptr);
  if (context_) xkb_context_unref(context_);
}

void Keyboard::LoadKeymap() {
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_.Get(), device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, connection_.Get(), device_) : nullptr;
  keys_.Reset(keymap, state);
}

bool Keyboard::Take(const xcb_generic_event_t& event) {
  if (!firstEvent_ || event.response_type != firstEvent_) return false;
  const auto& any = reinterpret_cast<const XkbAny&>(event);
  if (!context_ || any.deviceID != device_) return true;
  switch (any.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
      LoadKeymap();
      break;
    case XCB_XKB_STATE_NOTIFY: {
      const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
      if (xkb_state* s = keys_.State()) {
        xkb_state_update_mask(s, state.baseMods, state.latchedMods, state.lockedMods,
                              static_cast<xkb_layout_index_t>(state.baseGroup),
                              static_cast<xkb_layout_index_t>(state.latchedGroup), state.lockedGroup);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

Keyboard::Key Keyboard::Pressed(xcb_keycode_t code) {
  Key key{keys_.VirtualKey(code), held_.test(code), keys_.Keysym(code)};
  // A key that does not repeat by the keymap gives only its first press.
  if (key.repeat && !keys_.Repeats(code)) key.vk = 0;
  held_.set(code);
  return key;
}

Keyboard::Key Keyboard::Released(xcb_keycode_t code) {
  held_.reset(code);
  return Key{keys_.VirtualKey(code), false, keys_.Keysym(code)};
}

}  // namespace plat::host::x11
