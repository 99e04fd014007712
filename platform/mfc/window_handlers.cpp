// CWnd's own message map and the default handlers that derived classes call
// as their base.
#include "mfc/library_state.h"

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_HELPINFO()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

void CWnd::OnPaint() { Default(); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

void CWnd::OnKillFocus(CWnd*) { Default(); }

void CWnd::OnMouseMove(UINT, CPoint) { Default(); }

void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }

void CWnd::OnEnable(BOOL) { Default(); }

void CWnd::OnCancelMode() { Default(); }

UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }

// Only top-level windows hear of colour changes; they pass the news to the
// objects of all the windows inside them.
void CWnd::OnSysColorChange() {
  if (!(GetStyle() & WS_CHILD)) {
    const MSG m = *GetCurrentMessage();
    SendMessageToDescendants(m.message, m.wParam, m.lParam, TRUE, TRUE);
  }
  Default();
}

// F1 in a top-level window asks the application for help (ID_HELP to the
// main window, from where the command reaches the application's map);
// a child passes the request to its parent.
BOOL CWnd::OnHelpInfo(HELPINFO*) {
  if (!(GetStyle() & WS_CHILD)) {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
      main->SendMessage(WM_COMMAND, ID_HELP);
      return TRUE;
    }
  }
  return static_cast<BOOL>(Default());
}

void CWnd::OnNcDestroy() {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  Default();
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc) {
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
  Detach();
}
