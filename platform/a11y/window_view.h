// How a window looks to an assistive technology, read through the window
// API alone: its role, name, states and place in the tree. The application
// object stands above the shown top-level windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a11y/atspi.h"
#include "win/types.h"

namespace plat::a11y {

// AT-SPI state sets are two 32-bit words.
struct StateSet {
  std::uint32_t words[2]{};
  void Add(State s) { words[static_cast<std::uint32_t>(s) / 32] |= 1u << (static_cast<std::uint32_t>(s) % 32); }
  bool Has(State s) const {
    return (words[static_cast<std::uint32_t>(s) / 32] >> (static_cast<std::uint32_t>(s) % 32)) & 1u;
  }
};

enum class Kind {
  Other,
  Button,  // takes the "click" action
  Label,   // its text is readable as text, and changes of it are announced
  Image,
};

Kind KindOf(HWND hwnd);
Role RoleOf(HWND hwnd);
const char* RoleName(Role role);
// A button or label drops its mnemonic markers ("&Open" is "Open"); an
// image has no name.
std::wstring NameOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);
StateSet StatesOf(HWND hwnd);

// The windows the application object holds: shown top-level windows, in the
// window system's order.
std::vector<HWND> TopLevelChildren();
std::vector<HWND> ChildrenOf(HWND hwnd);
// Null for a top-level window: its parent is the application object.
HWND ParentOf(HWND hwnd);
// Index under its parent (for a top-level window, among TopLevelChildren
// counting the window itself even while it is hidden); -1 if not found.
int IndexInParent(HWND hwnd);

// The shown child of `hwnd` under a screen point, the smallest where
// children overlap (a picture behind buttons does not hide them); null when
// no child is there or the point is outside `hwnd`, which clips them.
HWND ChildAtPoint(HWND hwnd, POINT screen);

}  // namespace plat::a11y
