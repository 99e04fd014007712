// Centring windows over their owner or the work area.
#include <algorithm>

#include "mfc/library_state.h"
#include "mfc/window_access.h"

namespace {

RECT ClientAreaOnScreen(HWND hwnd) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  POINT a{client.left, client.top};
  POINT b{client.right, client.bottom};
  ::ClientToScreen(hwnd, &a);
  ::ClientToScreen(hwnd, &b);
  return {std::min(a.x, b.x), a.y, std::max(a.x, b.x), b.y};
}

// Puts the window in the middle of `centre` (screen coordinates), inside
// `area`.
void PlaceCentred(HWND hwnd, const RECT& centre, const RECT& area) {
  RECT rect;
  ::GetWindowRect(hwnd, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  int left = (centre.left + centre.right) / 2 - width / 2;
  int top = (centre.top + centre.bottom) / 2 - height / 2;
  // Kept inside the area; a window larger than the area keeps its top-left
  // corner in it.
  if (left + width > area.right) left = area.right - width;
  if (left < area.left) left = area.left;
  if (top + height > area.bottom) top = area.bottom - height;
  if (top < area.top) top = area.top;
  if (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
    POINT at{left, top};
    ::ScreenToClient(::GetParent(hwnd), &at);
    left = at.x;
    top = at.y;
  }
  ::SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace plat::mfc {

void CentreNewDialog(HWND dialog, const RECT& rectBeforeInit) {
  if (!::IsWindow(dialog)) return;
  const auto style = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE));
  if (style & (WS_VISIBLE | WS_CHILD | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) return;
  RECT rect;
  ::GetWindowRect(dialog, &rect);
  if (!::EqualRect(&rect, &rectBeforeInit)) return;
  const HWND owner = ::GetWindow(dialog, GW_OWNER);
  if (owner && ::IsWindowEnabled(owner)) return;
  // The template's position is relative to the owner's client area, or to
  // the screen without an owner: only (0, 0) there means "no position".
  POINT origin{0, 0};
  if (owner) ::ClientToScreen(owner, &origin);
  if (rect.left != origin.x || rect.top != origin.y) return;
  CWnd* object = CWnd::FromHandle(dialog);
  object->CenterWindow();
}

}  // namespace plat::mfc

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  const bool child = (GetStyle() & WS_CHILD) != 0;
  HWND centreOn = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  if (!pAlternateOwner) centreOn = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area{};
  RECT centre{};
  if (child) {
    // Within the parent's client area, in screen coordinates.
    const HWND parent = ::GetParent(m_hWnd);
    area = ClientAreaOnScreen(parent);
    centre = ClientAreaOnScreen(centreOn ? centreOn : parent);
  } else {
    // Never over an owner that cannot be seen.
    if (centreOn && (!::IsWindowVisible(centreOn) || ::IsIconic(centreOn))) centreOn = nullptr;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    if (centreOn) {
      ::GetWindowRect(centreOn, &centre);
    } else {
      centre = area;
    }
  }
  PlaceCentred(m_hWnd, centre, area);
}
