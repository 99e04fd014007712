// Window class lookup for the window system's own files.
#pragma once

#include "user/window.h"
#include "win/types.h"

namespace plat::user {

// By name (without regard to ASCII case) or by atom (MAKEINTRESOURCE value);
// the built-in classes are registered on first use.
const WindowClass* FindClass(LPCWSTR nameOrAtom);

// A built-in class: the window procedure of a control that the window system
// itself provides.
struct BuiltInClass {
  LPCWSTR name;
  ATOM atom;  // 0: given one on registration
  UINT style;
  WNDPROC proc;
  int windowExtra;
  HBRUSH background;
};

}  // namespace plat::user
