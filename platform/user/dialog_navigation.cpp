// Keyboard navigation in dialogs and finding their controls.
#include <algorithm>

#include "user/dialog.h"
#include "user/window_system.h"
#include "win/user.h"
#include "win/virtual_keys.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

const std::vector<HWND>* Controls(HWND dialog) {
  const Window* w = WindowSystem::Get().Find(dialog);
  return w ? &w->children : nullptr;
}

bool Usable(HWND hwnd) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Where an arrow key may put the focus. The group walk itself passes over
// hidden and disabled controls only; a static (DLGC_STATIC) takes no keyboard
// input either, and with the focus on one Enter has no button to press and
// falls through to IDOK, ending the dialog.
bool TakesArrowFocus(HWND hwnd) {
  return Usable(hwnd) && !(SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
}

bool IsTabStop(HWND hwnd) {
  return Usable(hwnd) && (WindowSystem::Get().Find(hwnd)->style & WS_TABSTOP);
}

// Steps from `from` through `candidates` (wrapping) to the next one that
// `accept` takes; `from` itself only when no other qualifies.
template <class Accept>
HWND Step(const std::vector<HWND>& candidates, HWND from, bool previous, Accept accept) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(candidates.size());
  if (n == 0) return nullptr;
  const auto at = std::find(candidates.begin(), candidates.end(), from);
  std::ptrdiff_t i = at == candidates.end() ? (previous ? 0 : n - 1) : at - candidates.begin();
  const std::ptrdiff_t steps = at == candidates.end() ? n : n - 1;
  for (std::ptrdiff_t k = 0; k < steps; ++k) {
    i = ((previous ? i - 1 : i + 1) % n + n) % n;
    if (accept(candidates[static_cast<std::size_t>(i)])) return candidates[static_cast<std::size_t>(i)];
  }
  return from && accept(from) ? from : nullptr;
}

// The group of `control`: from the WS_GROUP control at or before it (the
// first control opens the first group) up to the next WS_GROUP control.
std::vector<HWND> GroupOf(const std::vector<HWND>& controls, HWND control) {
  WindowSystem& ws = WindowSystem::Get();
  const auto at = std::find(controls.begin(), controls.end(), control);
  if (at == controls.end()) return controls;
  auto begin = at;
  while (begin != controls.begin() && !(ws.Find(*begin)->style & WS_GROUP)) --begin;
  auto end = at + 1;
  while (end != controls.end() && !(ws.Find(*end)->style & WS_GROUP)) ++end;
  return {begin, end};
}

void Command(HWND dialog, int id, HWND control) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter: the focused default-looking push button, else the dialog's default
// button, else IDOK.
void Enter(HWND dialog, HWND focus) {
  if (focus && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
    if (IsWindowEnabled(focus)) Command(dialog, GetDlgCtrlID(focus), focus);
    return;
  }
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  const HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) return;
  Command(dialog, id, control);
}

// A key the focused control does not claim; true when it was acted on.
bool NavigationKey(HWND dialog, const MSG& msg) {
  const HWND focus = GetFocus();
  LPARAM msgParam = reinterpret_cast<LPARAM>(&msg);
  const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, msgParam) : 0;
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      SendMessageW(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      const bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      const std::vector<HWND>* controls = Controls(dialog);
      if (!controls) return true;
      if (const HWND next = Step(GroupOf(*controls, focus), focus, previous, TakesArrowFocus); next && next != focus) {
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      }
      return true;
    }
    case VK_ESCAPE: {
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) Command(dialog, IDCANCEL, cancel);
      return true;
    }
    case VK_RETURN:
      Enter(dialog, focus);
      return true;
    default:
      return false;
  }
}

}  // namespace

}  // namespace plat::user

using plat::user::WindowSystem;

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog) || !msg->hwnd || !plat::user::IsSelfOrDescendant(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && plat::user::NavigationKey(dialog, *msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND>* controls = plat::user::Controls(dialog);
  if (!controls) return nullptr;
  return plat::user::Step(*controls, control, previous != FALSE, plat::user::IsTabStop);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND>* controls = plat::user::Controls(dialog);
  if (!controls) return nullptr;
  return plat::user::Step(plat::user::GroupOf(*controls, control), control, previous != FALSE, plat::user::Usable);
}

HWND GetDlgItem(HWND dialog, int id) {
  const std::vector<HWND>* controls = plat::user::Controls(dialog);
  if (!controls) return nullptr;
  for (HWND c : *controls) {
    if (GetDlgCtrlID(c) == id) return c;
  }
  return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}
