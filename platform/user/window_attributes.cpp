// Window data: long values, text, ids, enabling and the window tree.
#include <algorithm>
#include <cstring>

#include "user/focus.h"
#include "user/window_observer.h"
#include "user/window_system.h"
#include "win/user.h"
#include "win/window_styles.h"

using plat::user::Window;
using plat::user::WindowSystem;
using plat::user::FindWindowOrFail;

namespace {

// Extra window bytes are read and written as plain integers of the size asked.
template <class T>
bool ExtraBytesFit(const Window& w, int offset) {
  // The sign test must come before the cast, because a negative offset turned into size_t would
  // become huge. The whole value has to fit: with 8 extra bytes an 8-byte value fits at offset 0,
  // but at offset 4 it would end at 12 and is refused.
  return offset >= 0 && static_cast<std::size_t>(offset) + sizeof(T) <= w.extraBytes.size();
}

template <class T>
T ReadExtra(const Window& w, int offset) {
  // Copied bytewise because the offset need not be aligned for T. ReadExtra and WriteExtra do no
  // checking of their own, so ExtraBytesFit has to pass first.
  T value{};
  std::memcpy(&value, w.extraBytes.data() + offset, sizeof(T));
  return value;
}

template <class T>
T WriteExtra(Window& w, int offset, T value) {
  const T old = ReadExtra<T>(w, offset);
  std::memcpy(w.extraBytes.data() + offset, &value, sizeof(T));
  return old;
}

// Changes one of the two style words and tells the window procedure before and after. The caller
// must already have checked that the window exists, as the first lookup is used without a test.
void SetStyle(HWND hwnd, int index, DWORD value) {
  Window* w = WindowSystem::Get().Find(hwnd);
  STYLESTRUCT change{index == GWL_STYLE ? w->style : w->exStyle, value};
  // The handler gets a pointer to `change` and may alter styleNew, which is why the value stored
  // below is taken from the structure and not from `value`.
  SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // The handler may have destroyed the window, so the record is looked up again before it is
  // written.
  if (!(w = WindowSystem::Get().Find(hwnd))) return;
  (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
  SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  const Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Going through LONG sign-extends the style where LONG_PTR is 64 bits wide: 0x80000000 comes
      // back as 0xFFFFFFFF80000000. SetWindowLongPtrW reports the old style in the same form.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      // Offsets into the extra bytes are zero or more and the named indexes are negative, so a
      // negative index without a case fails the fit test and ends in the error.
      if (ExtraBytesFit<LONG_PTR>(*w, index)) return ReadExtra<LONG_PTR>(*w, index);
      SetLastError(1413);  // ERROR_INVALID_INDEX
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused and the current one stays, so the window keeps something to
      // call.
      if (!value) return 0;
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      // The old style is read before SetStyle sends its messages; a handler may free the record,
      // so `w` is not touched afterwards.
      old = static_cast<LONG>(index == GWL_STYLE ? w->style : w->exStyle);
      SetStyle(hwnd, index, static_cast<DWORD>(value));
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      if (ExtraBytesFit<LONG_PTR>(*w, index)) return WriteExtra<LONG_PTR>(*w, index, value);
      SetLastError(1413);  // ERROR_INVALID_INDEX
      return 0;
  }
}

LONG GetWindowLongW(HWND hwnd, int index) {
  const Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  // Extra bytes are handled here because the fit is measured for a LONG: with 8 extra bytes,
  // offset 4 is valid in this call but not in GetWindowLongPtrW. Negative indexes are passed on to
  // that function.
  if (index >= 0) {
    if (ExtraBytesFit<LONG>(*w, index)) return ReadExtra<LONG>(*w, index);
    SetLastError(1413);
    return 0;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (ExtraBytesFit<LONG>(*w, index)) return WriteExtra<LONG>(*w, index, value);
    SetLastError(1413);
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

int GetDlgCtrlID(HWND hwnd) {
  const Window* w = FindWindowOrFail(hwnd);
  // Only a window with a parent has a control id; a top-level window gives 0 even if GWLP_ID was
  // set on it.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated before the message goes out, so the caller has a valid empty string even if nothing
  // handles WM_GETTEXT. The text comes from the window procedure, which may answer with something
  // other than Window::text.
  buffer[0] = L'\0';
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!FindWindowOrFail(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

BOOL IsWindowEnabled(HWND hwnd) {
  const Window* w = FindWindowOrFail(hwnd);
  // Looks at the window's own style bit alone; a disabled parent does not count.
  return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // Nothing changes and no message is sent when the state is already as asked: for an enabled
  // window with `enable` TRUE, both sides are 0.
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    // A disabled window cannot keep the keyboard focus.
    plat::user::LoseFocusWithin(hwnd);
  }
  // WM_CANCELMODE and the loss of focus can run handlers that destroy the window, so the earlier
  // pointer is not reused.
  if (!(w = WindowSystem::Get().Find(hwnd))) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  // The style bit is already changed here, so observers and the WM_ENABLE handler find the new
  // state when they ask.
  plat::user::NotifyWindowChange(hwnd, enable ? plat::user::WindowChange::Enabled : plat::user::WindowChange::Disabled);
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND GetParent(HWND hwnd) {
  const Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  // A pop-up window's parent, for this call, is its owner.
  return w->parent ? w->parent : ((w->style & WS_POPUP) ? w->owner : nullptr);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
      return plat::user::RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = plat::user::RootOf(hwnd);
      // Climbs from owner to owner until a window has none: if A owns B and B owns C, a control in
      // C leads to C, then B, then A.
      while (const Window* r = ws.Find(root)) {
        if (!r->owner) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = ws.Find(hwnd);
  if (!w || !ws.Find(parent)) return FALSE;
  // Starts at the parent, so a window is not its own child. Only parent links are followed, which
  // leaves out windows that are merely owned.
  for (w = ws.Find(w->parent); w; w = ws.Find(w->parent)) {
    if (w->handle == parent) return TRUE;
  }
  return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // The siblings are the parent's children or, without a parent, all top-level windows. Both lists
  // run from topmost to bottommost, so for {A, B, C} and B, GW_HWNDNEXT gives C, the one below,
  // and GW_HWNDPREV gives A.
  const std::vector<HWND>& siblings = w->parent ? ws.Find(w->parent)->children : ws.topLevels;
  const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return it + 1 < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
      return it > siblings.begin() ? *(it - 1) : nullptr;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // A null handle asks for the topmost of the top-level windows.
  if (!hwnd) {
    const auto& tops = WindowSystem::Get().topLevels;
    return tops.empty() ? nullptr : tops.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}
