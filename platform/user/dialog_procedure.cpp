// The dialog window procedure: the dialog procedure first, then the dialog
// manager's defaults.
#include "user/dialog.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// Makes a state on demand for a window that reaches DefDlgProcW without one, such as during
// creation, before CreateFromTemplate attaches its own. The window must exist. The stock font is
// not owned, so `ownsFont` keeps its default of false.
DialogState& StateOf(HWND hwnd) {
  if (DialogState* s = FindDialogState(hwnd)) return *s;
  Window* w = WindowSystem::Get().Find(hwnd);
  auto state = std::make_unique<DialogState>();
  state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  state->baseUnits = {LOWORD(GetDialogBaseUnits()), HIWORD(GetDialogBaseUnits())};
  w->control = std::move(state);
  return static_cast<DialogState&>(*w->control);
}

LRESULT Code(HWND hwnd) { return hwnd ? SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) : 0; }

void SetButtonLook(HWND button, bool asDefault) {
  SendMessageW(button, BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Asks by message rather than reading `defaultId`, so a dialog procedure can answer DM_GETDEFID
// itself.
HWND DefaultButton(HWND dialog) {
  const LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(id) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(id)) : nullptr;
}

// The messages whose dialog procedure answer is the result itself rather
// than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // The range test relies on the WM_CTLCOLOR messages having consecutive values, from
  // WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == WM_QUERYDRAGICON;
}

// Focus goes back to the control that had it, or to the first tab stop.
void RestoreFocus(HWND dialog) {
  const HWND saved = StateOf(dialog).savedFocus;
  // The saved control may have been destroyed, hidden or disabled while the dialog was inactive.
  HWND target = saved && IsChild(dialog, saved) && IsWindowEnabled(saved) && IsWindowVisible(saved) ? saved : nullptr;
  if (!target) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  SetFocus(target ? target : dialog);
}

void SetDefaultId(HWND dialog, WORD id) {
  DialogState& s = StateOf(dialog);
  // The old button has to be found before `defaultId` changes, as DefaultButton would return the
  // new one afterwards. The looks change only for controls whose dialog code marks them as push
  // buttons.
  const HWND old = DefaultButton(dialog);
  const HWND next = GetDlgItem(dialog, id);
  if (old && old != next && (Code(old) & DLGC_DEFPUSHBUTTON)) SetButtonLook(old, false);
  s.defaultId = id;
  if (next && (Code(next) & DLGC_UNDEFPUSHBUTTON)) SetButtonLook(next, true);
}

LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      const auto hdc = reinterpret_cast<HDC>(wParam);
      // The dialog sends itself the colour message, so its procedure can choose the background by
      // returning a brush.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(hdc, &client, brush);
      return 1;
    }
    case WM_SETFONT:
      StateOf(hwnd).font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(StateOf(hwnd).font);
    case WM_CLOSE: {
      // Closing is cancelling, unless the cancel button is disabled.
      const HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      // The command is sent even if the dialog has no cancel button; the control handle is then
      // null.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Remembered on deactivation for RestoreFocus to use. Focus outside this dialog leaves the
        // earlier choice alone.
        if (focus && IsChild(hwnd, focus)) StateOf(hwnd).savedFocus = focus;
      } else if (!HIWORD(wParam)) {
        RestoreFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case WM_NEXTDLGCTL: {
      // The low word of lParam selects the meaning of wParam: nonzero makes it the control's
      // handle, as the arrow keys send it; zero makes it a direction, as Tab does, with nonzero
      // for backwards.
      const HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case DM_GETDEFID: {
      const WORD id = StateOf(hwnd).defaultId;
      // An id of 0 counts as no default. DC_HASDEFID in the high word tells the caller that the
      // low word is valid.
      return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      SetDefaultId(hwnd, static_cast<WORD>(wParam));
      return TRUE;
    case WM_NCDESTROY: {
      DialogState& s = StateOf(hwnd);
      // By WM_NCDESTROY the child controls, which were given this font, are already gone.
      if (s.ownsFont) DeleteObject(s.font);
      s.ownsFont = false;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// Suppose OK is the default and the focus moves from an edit field to Apply: OK turns plain and
// Apply takes the default look. When the focus returns to the edit field, Apply turns plain and OK
// gets the look back. `defaultId` does not change. A new focus that already looks default needs no
// change.
void TrackDefaultButton(HWND oldFocus, HWND newFocus) {
  const HWND dialog = newFocus ? GetParent(newFocus) : nullptr;
  if (!dialog || !FindDialogState(dialog)) return;
  const LRESULT newCode = Code(newFocus);
  // A control outside this dialog counts as no old focus, so its look is left alone.
  const LRESULT oldCode = oldFocus && GetParent(oldFocus) == dialog ? Code(oldFocus) : 0;
  const HWND defaultButton = DefaultButton(dialog);
  if (newCode & DLGC_UNDEFPUSHBUTTON) {
    const HWND previous = (oldCode & DLGC_DEFPUSHBUTTON) ? oldFocus : defaultButton;
    if (previous && previous != newFocus && (Code(previous) & DLGC_DEFPUSHBUTTON)) SetButtonLook(previous, false);
    SetButtonLook(newFocus, true);
  } else if (!(newCode & DLGC_DEFPUSHBUTTON)) {
    if ((oldCode & DLGC_DEFPUSHBUTTON) && oldFocus != defaultButton) SetButtonLook(oldFocus, false);
    if (defaultButton && (Code(defaultButton) & DLGC_UNDEFPUSHBUTTON)) SetButtonLook(defaultButton, true);
  }
}

}  // namespace plat::user

// A zero answer from the dialog procedure passes the message to the dialog manager's defaults. A
// nonzero one ends it, with the result taken from the answer or from DWLP_MSGRESULT.
LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd)) return 0;
  if (const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC))) {
    // Cleared so that a procedure which returns TRUE without setting a result yields 0. Messages
    // sent to the same dialog from inside the procedure clear it as well, so the procedure has to
    // set its result last.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(hwnd, message, wParam, lParam);
    if (handled) {
      if (plat::user::AnswersDirectly(message)) return handled;
      // The procedure may have destroyed the dialog, and its stored result with it.
      return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(hwnd)) return 0;
  }
  return plat::user::DefaultProcessing(hwnd, message, wParam, lParam);
}
