/*
 * Answers questions about a window from live window API calls, with nothing cached, so an answer
 * holds for that moment only. The lower-cased class name and the style bits decide the kind, and a
 * child window's role, name and states build on that kind. Top-level windows take a separate path:
 * dialog, popup and caption traits give their role, and their index counts shown windows, while a
 * child's index counts hidden siblings too.
 */
#include "a11y/window_view.h"

#include <algorithm>
#include <cwctype>

#include "win/messages.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::a11y {

namespace {

constexpr DWORD kButtonTypeMask = 0x0F;

// Class names match without regard to case, so callers compare the result with lower-case
// literals. A name longer than 63 characters is cut to fit the buffer.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
  std::wstring lower = name;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

bool IsTopLevel(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT) == nullptr; }

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

Role TopLevelRole(HWND hwnd, const std::wstring& cls) {
  if (cls == L"#32770" || (StyleOf(hwnd) & DS_MODALFRAME)) return Role::Dialog;
  if (cls == L"tooltips_class32") return Role::ToolTip;
  if (cls == L"#32768") return Role::PopupMenu;
  // WS_CAPTION is two bits, one of them WS_BORDER; testing for either bit alone would turn a
  // merely bordered window into a frame.
  return (StyleOf(hwnd) & WS_CAPTION) == WS_CAPTION ? Role::Frame : Role::Window;
}

// "&&" stands for "&"; a single "&" marks the next letter as the mnemonic.
std::wstring WithoutMnemonics(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // On '&' the index steps to the character after it, which is copied as it stands: "A&&B &C"
    // becomes "A&B C". A lone '&' at the end has nothing after it and is dropped.
    if (text[i] == L'&' && ++i == text.size()) break;
    out += text[i];
  }
  return out;
}

// A control inside a disabled parent cannot be used even if its own enabled flag is set, so every
// ancestor must pass too.
bool EnabledChain(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetAncestor(h, GA_PARENT)) {
    if (!IsWindowEnabled(h)) return false;
  }
  return true;
}

bool Contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

Kind KindOf(HWND hwnd) {
  const std::wstring cls = ClassOf(hwnd);
  // A group box has the button class but offers no click, so it ends up as a panel.
  if (cls == L"button") return (StyleOf(hwnd) & kButtonTypeMask) == BS_GROUPBOX ? Kind::Other : Kind::Button;
  if (cls == L"static") {
    const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
    return type == SS_BITMAP || type == SS_ICON ? Kind::Image : Kind::Label;
  }
  return Kind::Other;
}

Role RoleOf(HWND hwnd) {
  const std::wstring cls = ClassOf(hwnd);
  if (IsTopLevel(hwnd)) return TopLevelRole(hwnd, cls);
  switch (KindOf(hwnd)) {
    case Kind::Button: {
      const DWORD type = StyleOf(hwnd) & kButtonTypeMask;
      if (IsCheckType(type)) return Role::CheckBox;
      if (IsRadioType(type)) return Role::RadioButton;
      return Role::PushButton;
    }
    case Kind::Label:
      return Role::Label;
    case Kind::Image:
      return Role::Image;
    case Kind::Other:
      break;
  }
  return Role::Panel;
}

const char* RoleName(Role role) {
  switch (role) {
    case Role::CheckBox:
      return "check box";
    case Role::Dialog:
      return "dialog";
    case Role::Frame:
      return "frame";
    case Role::Image:
      return "image";
    case Role::Label:
      return "label";
    case Role::Panel:
      return "panel";
    case Role::PopupMenu:
      return "popup menu";
    case Role::PushButton:
      return "push button";
    case Role::RadioButton:
      return "radio button";
    case Role::ToolTip:
      return "tool tip";
    case Role::Window:
      return "window";
    case Role::Application:
      return "application";
    case Role::Notification:
      return "notification";
  }
  return "unknown";
}

std::wstring TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The buffer has room for the terminator; the resize drops it and follows the count really
  // copied, should the text have become shorter since it was measured.
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

std::wstring NameOf(HWND hwnd) {
  switch (KindOf(hwnd)) {
    case Kind::Image:
      return {};
    case Kind::Label:
      return (StyleOf(hwnd) & SS_NOPREFIX) ? TextOf(hwnd) : WithoutMnemonics(TextOf(hwnd));
    case Kind::Button:
      return WithoutMnemonics(TextOf(hwnd));
    case Kind::Other:
      break;
  }
  return TextOf(hwnd);
}

StateSet StatesOf(HWND hwnd) {
  StateSet states;
  if (!IsWindow(hwnd)) return states;
  const DWORD style = StyleOf(hwnd);
  if (EnabledChain(hwnd)) {
    states.Add(State::Enabled);
    states.Add(State::Sensitive);
  }
  if (style & WS_VISIBLE) states.Add(State::Visible);
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  // Visible above is the window's own style bit; Showing also needs visible ancestors and a root
  // that is not minimised.
  if (IsWindowVisible(hwnd) && !IsIconic(root)) states.Add(State::Showing);
  if (GetFocus() == hwnd) states.Add(State::Focused);
  if (IsTopLevel(hwnd)) {
    if (GetActiveWindow() == hwnd) states.Add(State::Active);
    if (IsIconic(hwnd)) states.Add(State::Iconified);
    if (style & WS_THICKFRAME) states.Add(State::Resizable);
    return states;
  }
  if (style & WS_TABSTOP) states.Add(State::Focusable);
  const Role role = RoleOf(hwnd);
  if (role == Role::CheckBox || role == Role::RadioButton) {
    states.Add(State::Checkable);
    // The control itself is asked by message. A three-state box in its indeterminate state counts
    // as checked.
    if (SendMessageW(hwnd, BM_GETCHECK, 0, 0) != BST_UNCHECKED) states.Add(State::Checked);
  }
  return states;
}

std::vector<HWND> TopLevelChildren() {
  std::vector<HWND> tops;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (IsWindowVisible(h)) tops.push_back(h);
  }
  return tops;
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
  std::vector<HWND> children;
  for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  return children;
}

HWND ParentOf(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT); }

int IndexInParent(HWND hwnd) {
  if (const HWND parent = ParentOf(hwnd)) {
    const std::vector<HWND> siblings = ChildrenOf(parent);
    const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
  }
  // Counts the shown windows ahead of this one. With A shown, B hidden and C shown, B gets 1 and
  // so does C.
  int index = 0;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == hwnd) return index;
    if (IsWindowVisible(h)) ++index;
  }
  return -1;
}

HWND ChildAtPoint(HWND hwnd, POINT screen) {
  RECT outer{};
  if (!GetWindowRect(hwnd, &outer) || !Contains(outer, screen)) return nullptr;
  HWND best = nullptr;
  long bestArea = 0;
  for (HWND child : ChildrenOf(hwnd)) {
    RECT r{};
    if (!IsWindowVisible(child) || !GetWindowRect(child, &r) || !Contains(r, screen)) continue;
    const long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    // Only a strictly smaller area replaces the best, so among equals the one earlier in
    // ChildrenOf stays. A 400 by 300 picture (120000) loses to an 80 by 24 button (1920) in either
    // order.
    if (!best || area < bestArea) best = child, bestArea = area;
  }
  return best;
}

}  // namespace plat::a11y
