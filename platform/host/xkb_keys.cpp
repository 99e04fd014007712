/*
 * Turns an XKB key into a Windows virtual key, and keeps the xkbcommon keymap and state this is
 * read from. For each key VirtualKey gathers the symbol it gives now, the symbol it gives
 * unshifted in its layout, and its evdev code; VirtualKeyFromXkb then tries these in turn. Nothing
 * is answered until Reset has supplied a keymap and state, and the answers follow the modifiers
 * and group last given to UpdateMask.
 */
#include "host/xkb_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <iterator>

#include "win/virtual_keys.h"

namespace plat::host {
namespace {

// Keypad keys by what they give now, which Num Lock decides.
UINT KeypadKey(xkb_keysym_t sym) {
  // Both sets of digits are consecutive, so KP_7 gives VK_NUMPAD0 + 7.
  if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return VK_NUMPAD0 + (sym - XKB_KEY_KP_0);
  switch (sym) {
    case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_KP_Next: return VK_NEXT;
    case XKB_KEY_KP_Left: return VK_LEFT;
    // The middle key, 5, with Num Lock off.
    case XKB_KEY_KP_Begin: return VK_CLEAR;
    case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_KP_Prior: return VK_PRIOR;
    // Layouts differ on whether this key writes a point or a comma; either way it is one key.
    case XKB_KEY_KP_Decimal: case XKB_KEY_KP_Separator: return VK_DECIMAL;
    case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_KP_Divide: return VK_DIVIDE;
    case XKB_KEY_KP_Multiply: return VK_MULTIPLY;
    case XKB_KEY_KP_Subtract: return VK_SUBTRACT;
    case XKB_KEY_KP_Add: return VK_ADD;
    case XKB_KEY_KP_Enter: return VK_RETURN;
    default: return 0;
  }
}

UINT NamedKey(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_BackSpace: return VK_BACK;
    // Shift with Tab gives ISO_Left_Tab on common layouts.
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_Clear: return VK_CLEAR;
    case XKB_KEY_Return: return VK_RETURN;
    // Left and right share one code, as in Windows key messages.
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return VK_MENU;
    case XKB_KEY_Pause: return VK_PAUSE;
    case XKB_KEY_Caps_Lock: return VK_CAPITAL;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Prior: return VK_PRIOR;
    case XKB_KEY_Next: return VK_NEXT;
    case XKB_KEY_End: return VK_END;
    case XKB_KEY_Home: return VK_HOME;
    case XKB_KEY_Left: return VK_LEFT;
    case XKB_KEY_Up: return VK_UP;
    case XKB_KEY_Right: return VK_RIGHT;
    case XKB_KEY_Down: return VK_DOWN;
    case XKB_KEY_Print: return VK_SNAPSHOT;
    case XKB_KEY_Insert: return VK_INSERT;
    case XKB_KEY_Delete: return VK_DELETE;
    case XKB_KEY_Super_L: return VK_LWIN;
    case XKB_KEY_Super_R: return VK_RWIN;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock: return VK_SCROLL;
    default: return 0;
  }
}

// Keys that write characters, by their place on a US keyboard.
UINT CharacterKeyByPlace(std::uint32_t key) {
  // Each row is a run of consecutive evdev codes, with 0 after 9 as on the board. Virtual keys of
  // letters and digits equal their ASCII codes, so the characters serve directly: KEY_E is KEY_Q +
  // 2, and index 2 holds 'E'.
  static constexpr struct {
    std::uint32_t first, last;
    const char* codes;
  } kRows[] = {
      {KEY_1, KEY_0, "1234567890"},
      {KEY_Q, KEY_P, "QWERTYUIOP"},
      {KEY_A, KEY_L, "ASDFGHJKL"},
      {KEY_Z, KEY_M, "ZXCVBNM"},
  };
  for (const auto& row : kRows) {
    if (key >= row.first && key <= row.last) return static_cast<UINT>(row.codes[key - row.first]);
  }
  switch (key) {
    case KEY_SEMICOLON: return VK_OEM_1;
    case KEY_EQUAL: return VK_OEM_PLUS;
    case KEY_COMMA: return VK_OEM_COMMA;
    case KEY_MINUS: return VK_OEM_MINUS;
    case KEY_DOT: return VK_OEM_PERIOD;
    case KEY_SLASH: return VK_OEM_2;
    case KEY_GRAVE: return VK_OEM_3;
    case KEY_LEFTBRACE: return VK_OEM_4;
    case KEY_BACKSLASH: return VK_OEM_5;
    case KEY_RIGHTBRACE: return VK_OEM_6;
    case KEY_APOSTROPHE: return VK_OEM_7;
    case KEY_102ND: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

// The keypad is tried first and by `shown`, because Num Lock changes its keys. The rest go by
// `base`, so Shift does not change the key: Shift+1 on a US layout is still '1'. The place comes
// last: on a French layout the first digit key has '&' as its base, matches nothing, and becomes
// '1' by KEY_1.
UINT VirtualKeyFromXkb(xkb_keysym_t shown, xkb_keysym_t base, std::uint32_t evdevKey) {
  if (const UINT vk = KeypadKey(shown)) return vk;
  if (base >= XKB_KEY_a && base <= XKB_KEY_z) return 'A' + (base - XKB_KEY_a);
  if (base >= XKB_KEY_A && base <= XKB_KEY_Z) return 'A' + (base - XKB_KEY_A);
  if (base >= XKB_KEY_0 && base <= XKB_KEY_9) return '0' + (base - XKB_KEY_0);
  if (base >= XKB_KEY_F1 && base <= XKB_KEY_F12) return VK_F1 + (base - XKB_KEY_F1);
  if (const UINT vk = NamedKey(base)) return vk;
  // Layouts whose keys write other scripts, and punctuation.
  return CharacterKeyByPlace(evdevKey);
}

void XkbKeyboard::Reset(xkb_keymap* keymap, xkb_state* state) {
  // An xkb_state holds its own reference to its keymap, so the old state stays valid until the
  // next line replaces it.
  keymap_.reset(keymap);
  state_.reset(state);
}

void XkbKeyboard::UpdateMask(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                             std::uint32_t group) {
  // xkbcommon adds the depressed, latched and locked layouts together, so the group is passed
  // once, as locked, with the other two at 0.
  if (state_) xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

UINT XkbKeyboard::VirtualKey(xkb_keycode_t code) const {
  // XKB codes here are evdev codes plus 8, so 24 is KEY_Q, 16; a code below 8 would wrap in the
  // subtraction at the end.
  if (!Ready() || code < 8) return 0;
  const xkb_keysym_t shown = xkb_state_key_get_one_sym(state_.get(), code);
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_.get(), code);
  const xkb_keysym_t* syms = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap_.get(), code, layout, 0, &syms);
  // With no symbol or several there is no single base. NoSymbol matches none of the tests on it,
  // which leaves the key to its place.
  const xkb_keysym_t base = count == 1 ? syms[0] : XKB_KEY_NoSymbol;
  return VirtualKeyFromXkb(shown, base, code - 8);
}

xkb_keysym_t XkbKeyboard::Keysym(xkb_keycode_t code) const {
  return Ready() ? xkb_state_key_get_one_sym(state_.get(), code) : XKB_KEY_NoSymbol;
}

std::uint32_t XkbKeyboard::CoreModifiers() const {
  if (!Ready()) return 0;
  // The core mask's bits in their order: Shift, Lock, Control, Mod1 .. Mod5.
  static constexpr const char* kNames[] = {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1",
                                           "Mod2", "Mod3", "Mod4", "Mod5"};
  std::uint32_t mask = 0;
  for (std::uint32_t bit = 0; bit < std::size(kNames); ++bit) {
    // The call returns -1 for a name the keymap lacks, so only a positive result sets the bit.
    // Shift and Control together give bits 0 and 2, a mask of 5.
    if (xkb_state_mod_name_is_active(state_.get(), kNames[bit], XKB_STATE_MODS_EFFECTIVE) > 0) mask |= 1u << bit;
  }
  return mask;
}

}  // namespace plat::host
