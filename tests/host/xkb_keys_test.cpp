// Virtual-key codes for xkb keys, by keysym and place.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "host/xkb_keys.h"
#include "win/virtual_keys.h"

namespace {

using plat::host::VirtualKeyFromXkb;

// Each row gives a keysym pair and a key position to VirtualKeyFromXkb. Some rows set layout and
// place against each other: z on KEY_Y must give 'Z', so the Latin letter wins, while Cyrillic_ef
// on KEY_A must give 'A', so the position decides when the keysym is no Latin letter.
TEST(XkbKeys, FollowTheLayoutThenThePlaceAndNumLockOnTheKeypad) {
  struct Case {
    const char* what;
    // The keysym with the current modifiers, then the one without. Shift+1 has exclam and 1;
    // keypad 7 under Num Lock has KP_7 and KP_Home, and only the first tells VK_NUMPAD7 from
    // VK_HOME.
    xkb_keysym_t shown, base;
    // A kernel key code, without the offset of 8 that X keycodes carry.
    std::uint32_t key;
    // Zero means that the key has no virtual-key code.
    UINT vk;
  } cases[] = {
      {"letter", XKB_KEY_a, XKB_KEY_a, KEY_A, 'A'},
      {"shifted letter", XKB_KEY_A, XKB_KEY_a, KEY_A, 'A'},
      {"letter where a German layout puts it", XKB_KEY_z, XKB_KEY_z, KEY_Y, 'Z'},
      {"shifted digit", XKB_KEY_exclam, XKB_KEY_1, KEY_1, '1'},
      {"digit key of a French layout", XKB_KEY_ampersand, XKB_KEY_ampersand, KEY_1, '1'},
      {"Cyrillic letter", XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_ef, KEY_A, 'A'},
      {"punctuation", XKB_KEY_semicolon, XKB_KEY_semicolon, KEY_SEMICOLON, VK_OEM_1},
      {"ISO key", XKB_KEY_less, XKB_KEY_less, KEY_102ND, VK_OEM_102},
      {"function key", XKB_KEY_F10, XKB_KEY_F10, KEY_F10, VK_F10},
      {"Escape", XKB_KEY_Escape, XKB_KEY_Escape, KEY_ESC, VK_ESCAPE},
      {"Shift+Tab", XKB_KEY_ISO_Left_Tab, XKB_KEY_Tab, KEY_TAB, VK_TAB},
      {"right Shift", XKB_KEY_Shift_R, XKB_KEY_Shift_R, KEY_RIGHTSHIFT, VK_SHIFT},
      {"right Control", XKB_KEY_Control_R, XKB_KEY_Control_R, KEY_RIGHTCTRL, VK_CONTROL},
      {"left Alt", XKB_KEY_Alt_L, XKB_KEY_Alt_L, KEY_LEFTALT, VK_MENU},
      {"arrow", XKB_KEY_Left, XKB_KEY_Left, KEY_LEFT, VK_LEFT},
      {"keypad 7 with Num Lock", XKB_KEY_KP_7, XKB_KEY_KP_Home, KEY_KP7, VK_NUMPAD7},
      {"keypad 7 without Num Lock", XKB_KEY_KP_Home, XKB_KEY_KP_Home, KEY_KP7, VK_HOME},
      {"keypad 5 without Num Lock", XKB_KEY_KP_Begin, XKB_KEY_KP_Begin, KEY_KP5, VK_CLEAR},
      {"keypad point with Num Lock", XKB_KEY_KP_Decimal, XKB_KEY_KP_Delete, KEY_KPDOT, VK_DECIMAL},
      {"keypad point without Num Lock", XKB_KEY_KP_Delete, XKB_KEY_KP_Delete, KEY_KPDOT, VK_DELETE},
      {"keypad Enter", XKB_KEY_KP_Enter, XKB_KEY_KP_Enter, KEY_KPENTER, VK_RETURN},
      {"key with no code", XKB_KEY_XF86AudioMute, XKB_KEY_XF86AudioMute, KEY_MUTE, 0},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rest.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromXkb(c.shown, c.base, c.key), c.vk) << c.what;
}

}  // namespace
