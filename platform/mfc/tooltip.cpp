// The tooltip control class.
#include "afxcmn.h"

// Drives the system tooltip control through window messages; tools are added without subclassing,
// so the owner has to pass mouse messages on through RelayEvent for tips to appear.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateEx(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd) return FALSE;
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  // With neither a rectangle nor an id, the whole window is the tool: its handle serves as the id,
  // and its parent is the window the tool belongs to.
  if (!lpRectTool && nIDTool == 0) {
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = ::GetParent(pWnd->m_hWnd);
    ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
  } else {
    // Otherwise the tool is an area inside pWnd, told apart by nIDTool and given in pWnd's client
    // coordinates.
    ti.hwnd = pWnd->m_hWnd;
    ti.uId = nIDTool;
    if (lpRectTool) ti.rect = *lpRectTool;
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
