// The window procedure of bound windows: the object's message map first,
// then the window's original procedure.
#include "mfc/library_state.h"
#include "mfc/window_access.h"

using plat::mfc::Library;

namespace {

// A handler that throws the library's exception ends the message as if it
// had failed quietly: a window being created is refused, a paint request is
// marked done so that it does not come back at once.
LRESULT ResultAfterException(HWND hWnd, UINT nMsg) {
  switch (nMsg) {
    case WM_CREATE:
      return -1;
    case WM_PAINT:
      ::ValidateRect(hWnd, nullptr);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  plat::mfc::LibraryState& s = Library();
  const MSG outer = s.currentMessage;
  s.currentMessage = {hWnd, nMsg, wParam, lParam, 0, {}};
  RECT beforeInit{};
  if (nMsg == WM_INITDIALOG) ::GetWindowRect(hWnd, &beforeInit);
  LRESULT result = 0;
  try {
    result = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (const CException&) {
    result = ResultAfterException(hWnd, nMsg);
  }
  if (nMsg == WM_INITDIALOG) plat::mfc::CentreNewDialog(hWnd, beforeInit);
  s.currentMessage = outer;
  return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
  const LRESULT result = AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
  // The window is going: an object whose handler kept it bound lets go now.
  if (nMsg == WM_NCDESTROY) {
    if (CWnd* still = CWnd::FromHandlePermanent(hWnd)) still->Detach();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  AFX_CTLCOLOR ctl{};
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    message = WM_CTLCOLOR;
    lParam = reinterpret_cast<LPARAM>(&ctl);
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
  return entry && entry->pfn(this, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &Library().currentMessage; }

LRESULT CWnd::Default() {
  const MSG& m = Library().currentMessage;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const auto hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl) {
    // Controls' notifications while the dialog binds or reads its controls
    // are side effects of that exchange, not the user's.
    if (Library().lockoutNotifyWindow == m_hWnd) return TRUE;
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
    if (nID == 0) return FALSE;
  } else {
    nCode = CN_COMMAND;
  }
  return OnCmdMsg(nID, nCode);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
  const UINT m = lpMsg->message;
  const bool input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST);
  return input && IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }
