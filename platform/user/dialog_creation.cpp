// Dialogs made from templates, modeless and modal.
#include <optional>
#include <string>

#include "gdi/font_units.h"
#include "res/resource_module.h"
#include "user/dialog.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/rect.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

// The window's `control` slot may hold another control's state or nothing; the cast yields null in
// both cases.
DialogState* FindDialogState(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  return w ? dynamic_cast<DialogState*>(w->control.get()) : nullptr;
}

namespace {

HFONT TemplateFont(const res::DialogTemplate& t) {
  LOGFONTW lf{};
  // Converts points to pixels at 96 per inch: 8 points give 10.67, rounded to 11. The minus sign
  // asks for character height rather than cell height.
  lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
  lf.lfWeight = t.weight;
  lf.lfItalic = t.italic;
  lf.lfCharSet = t.charset;
  // `copy` adds no terminator. Stopping one short of the array leaves the zero from the
  // initializer in place, even for a long name.
  t.typeface.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// The result's right and bottom hold a width and a height, not edges. With base units of 6 by 13,
// x = 50 becomes 75 and cy = 14 becomes 22.75, rounded to 23.
RECT ToPixels(SIZE units, short x, short y, short cx, short cy) {
  return {MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(cx, units.cx, 4), MulDiv(cy, units.cy, 8)};
}

// Templates may name the predefined classes by ordinal. An ordinal not listed gives an empty name.
std::wstring ClassName(const res::NameOrOrdinal& cls) {
  if (!cls.isOrdinal) return cls.name;
  switch (cls.ordinal) {
    case 0x80:
      return L"Button";
    case 0x81:
      return L"Edit";
    case 0x82:
      return L"Static";
    case 0x83:
      return L"ListBox";
    case 0x84:
      return L"ScrollBar";
    case 0x85:
      return L"ComboBox";
    default:
      return {};
  }
}

// An ordinal title reaches the control as (0xFFFF, id), the form the
// image statics read.
std::wstring Title(const res::NameOrOrdinal& title) {
  if (title.none) return {};
  if (title.isOrdinal) return {wchar_t{0xFFFF}, static_cast<wchar_t>(title.ordinal)};
  return title.name;
}

// Centring ignores the template's position: in a work area 1920 wide, a dialog 400 wide starts at
// 960 - 200 = 760. Otherwise the position is taken as relative to the owner's client area and
// converted to screen coordinates, unless DS_ABSALIGN is set or there is no owner.
POINT Position(const res::DialogTemplate& t, SIZE units, SIZE size, HWND owner) {
  const RECT r = ToPixels(units, t.x, t.y, 0, 0);
  POINT pt{r.left, r.top};
  if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    if (t.style & DS_CENTERMOUSE) GetCursorPos(&centre);
    return {centre.x - size.cx / 2, centre.y - size.cy / 2};
  }
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &pt);
  return pt;
}

// Creates the controls in template order, which is also their tab order. On false the controls
// made so far remain, and the caller destroys them with the dialog.
bool CreateControls(HWND dialog, HINSTANCE instance, const res::DialogTemplate& t, const DialogState& state) {
  for (const res::DialogItem& item : t.items) {
    const RECT r = ToPixels(state.baseUnits, item.x, item.y, item.cx, item.cy);
    const std::wstring cls = ClassName(item.windowClass);
    const std::wstring title = Title(item.title);
    const HWND control = CreateWindowExW(
        item.exStyle, cls.c_str(), title.c_str(), item.style | WS_CHILD, r.left, r.top, r.right, r.bottom, dialog,
        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<std::uint8_t*>(item.creationData.data()));
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    // No redraw is asked for, because the dialog has not been shown yet.
    if (t.hasFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    // The first control that reports itself as default push button supplies the default id. An id
    // already set, for instance through DM_SETDEFID during creation, is kept.
    if (DialogState* s = FindDialogState(dialog);
        s && !s->defaultId && (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      s->defaultId = static_cast<WORD>(item.id);
    }
  }
  return true;
}

// The font has to come first, because the base units depend on it and every size and position
// depends on those. Later steps send messages that can run the caller's code and destroy the
// dialog, hence the repeated IsWindow tests. Returns null if the dialog did not survive.
HWND CreateFromTemplate(HINSTANCE instance, res::Bytes bytes, HWND owner, DLGPROC proc, LPARAM param) {
  const std::optional<res::DialogTemplate> t = res::ParseDialogTemplate(bytes);
  if (!t) return nullptr;
  auto state = std::make_unique<DialogState>();
  if (t->hasFont) {
    state->font = TemplateFont(*t);
    state->ownsFont = state->font != nullptr;
  }
  // The stock font is shared, so `ownsFont` stays false for it.
  if (!state->font) state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  state->baseUnits = gdi::DialogBaseUnits(state->font);

  // The template gives the client area; the window takes its frame around it.
  const RECT client = ToPixels(state->baseUnits, 0, 0, t->cx, t->cy);
  RECT frame{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&frame, t->style, FALSE, t->exStyle);
  const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
  const POINT at = Position(*t, state->baseUnits, size, owner);
  const std::wstring cls = t->windowClass.none ? std::wstring(L"#32770") : ClassName(t->windowClass);
  // WS_VISIBLE is held back so that the dialog appears only after its controls exist and
  // WM_INITDIALOG has run.
  const HWND dialog = CreateWindowExW(t->exStyle, cls.c_str(), t->title.c_str(), t->style & ~WS_VISIBLE, at.x,
                                      at.y, size.cx, size.cy, owner, nullptr, instance, nullptr);
  if (!dialog) {
    // The state is not attached to a window yet, so no WM_NCDESTROY will delete this font.
    if (state->ownsFont) DeleteObject(state->font);
    return nullptr;
  }
  // Copied now because `state` is empty after the move.
  const HFONT font = state->font;
  // Replaces any state that StateOf made while handling messages during creation.
  WindowSystem::Get().Find(dialog)->control = std::move(state);
  // Set only now, so messages sent during CreateWindowExW do not reach `proc`.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (t->hasFont) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!IsWindow(dialog) || !CreateControls(dialog, instance, *t, *FindDialogState(dialog))) {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return nullptr;
  }
  // Works while the dialog is hidden, because the tab stop test looks at each control's own
  // WS_VISIBLE style and not at its parent's.
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // A nonzero answer accepts the proposed focus; zero means the procedure chose its own. The
  // message is sent even when there is no tab stop. The handler may have destroyed `first`, so it
  // is tested again.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(first)) {
    SetFocus(first);
  }
  if (!IsWindow(dialog)) return nullptr;
  if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

std::optional<res::Bytes> TemplateBytes(HINSTANCE instance, LPCWSTR name) {
  return res::FindResourceData(instance ? instance : res::MainModule(), res::NameOrOrdinal::Ordinal(5),
                               res::NameOrOrdinal::FromApi(name));
}

// Runs a nested message loop until EndDialog marks the state. The result is -1 when there is no
// dialog, when it is destroyed without EndDialog, or when WM_QUIT arrives.
INT_PTR RunModal(HWND dialog, HWND owner) {
  if (!dialog) return -1;
  // An owner that was already disabled, say by another modal dialog, must stay disabled
  // afterwards.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  MSG msg;
  INT_PTR result = -1;
  for (;;) {
    // Tested before each wait, so a dialog ended during WM_INITDIALOG returns without needing
    // another message.
    if (const DialogState* s = FindDialogState(dialog); !s || s->ended) {
      if (s) result = s->result;
      break;
    }
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // This loop has consumed WM_QUIT; posting it again lets the outer loop end too, with the
      // same exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner is enabled before the dialog goes. A disabled window cannot be activated, so the
  // other order would pass activation to some other window.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace

}  // namespace plat::user

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const auto bytes = plat::user::TemplateBytes(instance, templateName);
  return bytes ? plat::user::CreateFromTemplate(instance, *bytes, owner, proc, param) : nullptr;
}

// A template passed by address must be one that the resource module handed
// out (LockResource), so that its extent is known and checked.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param) {
  const auto bytes = plat::res::ResourceFrom(dialogTemplate);
  return bytes ? plat::user::CreateFromTemplate(instance, *bytes, owner, proc, param) : nullptr;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  return plat::user::RunModal(CreateDialogParamW(instance, templateName, owner, proc, param), owner);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param) {
  return plat::user::RunModal(CreateDialogIndirectParamW(instance, dialogTemplate, owner, proc, param), owner);
}

// Only records the result. The window stays alive until RunModal sees the mark after the current
// message and destroys it.
BOOL EndDialog(HWND hwnd, INT_PTR result) {
  plat::user::DialogState* s = plat::user::FindDialogState(hwnd);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  return TRUE;
}

// Scales all four members as coordinates: with base units of 6 by 13, {0, 0, 4, 8} becomes {0, 0,
// 6, 13}.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const plat::user::DialogState* s = plat::user::FindDialogState(dialog);
  if (!s || !rect) return FALSE;
  *rect = {MulDiv(rect->left, s->baseUnits.cx, 4), MulDiv(rect->top, s->baseUnits.cy, 8),
           MulDiv(rect->right, s->baseUnits.cx, 4), MulDiv(rect->bottom, s->baseUnits.cy, 8)};
  return TRUE;
}

// Measures the system font, so the answer can differ from the units of a dialog with its own font.
// Width is in the low word, height in the high word.
LONG GetDialogBaseUnits() {
  const SIZE units = plat::gdi::DialogBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(units.cx, units.cy);
}
