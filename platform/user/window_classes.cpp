/*
 * Keeps the list of window classes and answers the calls that register, find, describe and remove
 * them. Lookups go through FindClass, which adds the built-in classes when a name or atom is not
 * found and then searches once more. Registration uses the same path, so built-in names are taken
 * before a program's class is added. Windows point straight at their class record, so a class has
 * to stay in the list while a window uses it.
 */
#include "user/window_classes.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "user/builtin_classes.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"

namespace plat::user {

namespace {

constexpr ATOM kFirstAtom = 0xC000;

bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

WindowClass* Lookup(LPCWSTR nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  for (auto& cls : WindowSystem::Get().classes) {
    // A value that fits in 16 bits is an atom and not a pointer, so it must not be read as a
    // string.
    if (IS_INTRESOURCE(nameOrAtom) ? cls->atom == LOWORD(reinterpret_cast<ULONG_PTR>(nameOrAtom))
                                   : SameName(cls->name, nameOrAtom)) {
      return cls.get();
    }
  }
  return nullptr;
}

// Gives one more than the highest atom at or above kFirstAtom: 0xC000 for the first class, 0xC002
// once 0xC000 and 0xC001 are in use. Lower atoms, which a built-in class may bring with it, do not
// affect the result.
ATOM NextAtom() {
  ATOM atom = kFirstAtom;
  for (auto& cls : WindowSystem::Get().classes) {
    if (cls->atom >= atom) atom = static_cast<ATOM>(cls->atom + 1);
  }
  return atom;
}

ATOM AddClass(const WNDCLASSW& wc, ATOM atom, bool builtIn) {
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->atom = atom ? atom : NextAtom();
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->windowExtra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  cls->builtIn = builtIn;
  // Read before the move below, which leaves `cls` empty.
  const ATOM added = cls->atom;
  WindowSystem::Get().classes.push_back(std::move(cls));
  return added;
}

void RegisterBuiltIns() {
  for (const BuiltInClass& b : BuiltInClasses()) {
    // FindClass comes here on every miss, so classes that are already registered are skipped.
    if (Lookup(b.name)) continue;
    WNDCLASSW wc{};
    wc.style = b.style;
    wc.lpfnWndProc = b.proc;
    wc.cbWndExtra = b.windowExtra;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = b.background;
    wc.lpszClassName = b.name;
    AddClass(wc, b.atom, true);
  }
}

}  // namespace

const WindowClass* FindClass(LPCWSTR nameOrAtom) {
  if (const WindowClass* cls = Lookup(nameOrAtom)) return cls;
  RegisterBuiltIns();
  return Lookup(nameOrAtom);
}

}  // namespace plat::user

using plat::user::WindowClass;
using plat::user::WindowSystem;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  // The name must be a non-empty string, not an atom, and the extra bytes must lie between 0 and
  // 4096, since each window of the class allocates that many.
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (plat::user::FindClass(wc->lpszClassName)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  return plat::user::AddClass(*wc, 0, false);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  WindowSystem& ws = WindowSystem::Get();
  const WindowClass* cls = plat::user::FindClass(className);
  if (!cls || cls->builtIn) return FALSE;
  bool inUse = false;
  // Window::cls is a plain pointer to this record, so removing the class under a living window
  // would leave it dangling.
  ws.windows.ForEach([&](std::uintptr_t, const plat::user::Window& w) { inUse = inUse || w.cls == cls; });
  if (inUse) return FALSE;
  std::erase_if(ws.classes, [&](const auto& c) { return c.get() == cls; });
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc) {
  const WindowClass* cls = plat::user::FindClass(className);
  if (!cls || !wc) return FALSE;
  *wc = {};
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbWndExtra = cls->windowExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  // Points into the class record itself, so it is valid only until the class is unregistered.
  wc->lpszClassName = cls->name.c_str();
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  const plat::user::Window* w = WindowSystem::Get().Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  const std::wstring& name = w->cls->name;
  // One place is kept for the terminator: "Button" with a size of 4 is cut to "But" and returns 3.
  const int n = std::min(static_cast<int>(name.size()), size - 1);
  name.copy(buffer, static_cast<std::size_t>(n));
  buffer[n] = L'\0';
  return n;
}

DWORD GetClassLongW(HWND hwnd, int index) {
  const plat::user::Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCL_STYLE:
      return w->cls->style;
    default:
      return 0;
  }
}
