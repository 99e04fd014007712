// Binding objects to windows: the handle map, attaching, subclassing and the
// creation hook.
#include <memory>
#include <utility>

#include "mfc/library_state.h"
#include "mfc/window_access.h"

using plat::mfc::Library;

namespace plat::mfc {

namespace {

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  LibraryState& s = Library();
  if (code == HCBT_CREATEWND && s.windowToBind) {
    // The pointer is cleared before anything else runs, so a window that PreSubclassWindow or a
    // creation message creates in turn is not bound to the same object.
    CWnd* window = std::exchange(s.windowToBind, nullptr);
    const auto hwnd = reinterpret_cast<HWND>(wParam);
    if (window->Attach(hwnd)) {
      // The object already has its handle here, but messages still reach the old procedure, which
      // is then kept in m_pfnSuper for DefWindowProc to call.
      WndAccess::PreSubclass(*window);
      WndAccess::Super(*window) = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    }
  }
  return CallNextHookEx(s.creationHook, code, wParam, lParam);
}

}  // namespace

void BindNextWindow(CWnd* window) {
  LibraryState& s = Library();
  s.windowToBind = window;
  if (!s.creationHook) s.creationHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, 0);
}

// A creation that failed before the hook ran leaves windowToBind set; clearing it keeps the object
// from being bound to some later window.
void StopBinding() {
  LibraryState& s = Library();
  s.windowToBind = nullptr;
  if (s.creationHook) UnhookWindowsHookEx(std::exchange(s.creationHook, nullptr));
}

}  // namespace plat::mfc

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() {
  // A temporary object from FromHandle also carries a handle, but it does not own the window, so
  // its destruction must leave the window alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  // An application whose main window object is gone has no main window; this
  // keeps a main window that was never created from dangling.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? Library().windows.FindPermanent(hWnd) : nullptr; }

// A window without an object gets a temporary one, owned by the map and found again by later calls
// until it is freed, so callers must not keep the pointer.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& map = Library().windows;
  if (CWnd* w = map.FindPermanent(hWnd)) return w;
  if (CWnd* w = map.FindTemporary(hWnd)) return w;
  if (!::IsWindow(hWnd)) return nullptr;
  auto temporary = std::make_unique<CWnd>();
  temporary->m_hWnd = hWnd;
  return map.AddTemporary(hWnd, std::move(temporary));
}

// Attaching leaves the window procedure as it is: messages reach the object only after
// SubclassWindow or the creation hook has installed AfxWndProc.
BOOL CWnd::Attach(HWND hWndNew) {
  if (m_hWnd || !::IsWindow(hWndNew)) return FALSE;
  if (!Library().windows.AddPermanent(hWndNew, this)) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hWnd = std::exchange(m_hWnd, nullptr);
  if (hWnd) Library().windows.RemovePermanent(hWnd, this);
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  const auto old =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (!old) {
    Detach();
    return FALSE;
  }
  // Were AfxWndProc stored as its own predecessor, DefWindowProc would call it, find the same
  // object and recurse without end.
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd && m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  plat::mfc::BindNextWindow(this);
  const HWND hWnd = ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                      hWndParent, nIDorHMenu, nullptr, lpParam);
  plat::mfc::StopBinding();
  // A handle alone is not success: the hook must also have attached this object to that very
  // window.
  return hWnd && m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND hWnd = m_hWnd;
  const BOOL destroyed = ::DestroyWindow(hWnd);
  // A subclassed object let go of the window at WM_NCDESTROY; a temporary or
  // merely attached one did not see it.
  if (m_hWnd == hWnd) Detach();
  return destroyed;
}
