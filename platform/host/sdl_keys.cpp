/*
 * Turns an SDL key into a Windows virtual-key code through a chain of lookups in which the first
 * nonzero answer wins. The keypad is tried first, by physical place; then the symbol the layout
 * gives, for letters, digits, function keys and named keys. What is left goes by its place on a US
 * keyboard. The functions share no state, and 0 means no match, both between the steps and to the
 * caller.
 */
#include "sdl_keys.h"

#include "win/virtual_keys.h"

namespace plat::host {
namespace {

// The table holds the keys whose meaning depends on Num Lock, the switch those that mean the same
// either way. SDL_SCANCODE_KP_7 gives VK_NUMPAD7 with Num Lock on and VK_HOME with it off.
UINT KeypadKey(SDL_Scancode scancode, bool numLock) {
  // Digit and decimal keys: {with Num Lock, without}.
  struct Dual {
    SDL_Scancode scancode;
    UINT on, off;
  };
  static constexpr Dual kDual[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
      {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
      {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
      {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
      {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
      {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
  };
  for (const Dual& key : kDual) {
    if (key.scancode == scancode) return numLock ? key.on : key.off;
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    default: return 0;
  }
}

UINT NamedKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    default: return 0;
  }
}

// Keys that write characters, by their place on a US keyboard.
UINT CharacterKeyByPlace(SDL_Scancode scancode) {
  // Letter scancodes run in alphabetical order and letter key codes are the ASCII capitals, so
  // SDL_SCANCODE_C gives 'A' + 2 = 'C'.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // 0 needs its own case below because SDL numbers its scancode after 9, not before 1.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

UINT VirtualKeyFromSdl(const SDL_Keysym& key) {
  // Keypad keys by place: what SDL reports as their symbol varies with Num Lock.
  if (const UINT vk = KeypadKey(key.scancode, (key.mod & KMOD_NUM) != 0)) return vk;
  const SDL_Keycode sym = key.sym;
  // On a French layout the key at the US Q place reports SDLK_a, so it gives 'A' here.
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  // A French digit row reports symbols such as '&' instead; those miss this range and get their
  // digit by place at the end.
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  // The range stops at F12 because SDL's symbols for F12 and F13 are not consecutive.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
  if (const UINT vk = NamedKey(sym)) return vk;
  // Layouts whose keys write other scripts, and punctuation.
  return CharacterKeyByPlace(key.scancode);
}

}  // namespace plat::host
