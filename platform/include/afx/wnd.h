// CWnd: the object bound to a window. A window has at most one permanent
// object; the object sees its window's messages through its message map
// before the window's original procedure (Default) does.
#pragma once

#include "afx/cmd_target.h"
#include "afx/dc.h"
#include "afx/geometry.h"
#include "afx/string.h"

class CWnd;

namespace plat::mfc {
struct WndAccess;
}

// What a reflected WM_CTLCOLOR* carries to the control's own handler.
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  UINT nCtlType;
};

// The window procedure of every window bound to an object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys a window that this object is still bound to.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  // The permanent object of the window, else a temporary one that lives until
  // the application is next idle; null for a null handle.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Binds the object to the window without seeing its messages; fails when
  // the object has a window or the window has an object.
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Binds the object and routes the window's messages through it:
  // PreSubclassWindow runs first, so whatever it sends reaches only the
  // window's original procedure.
  BOOL SubclassWindow(HWND hWnd);
  HWND UnsubclassWindow();

  // Creates a window bound to this object before its first message.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                        int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // The message being handled, as the window procedure received it.
  static const MSG* GetCurrentMessage();
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // To every child (and their children when bDeep); with bOnlyPerm only to
  // windows that have a permanent object, by calling it directly.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE) const;
  BOOL IsDialogMessage(LPMSG lpMsg);

  // Window data.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const;
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);

  // The window tree.
  CWnd* GetParent() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int nID) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  static CWnd* WindowFromPoint(POINT point);

  // State.
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetCapture();
  static CWnd* GetCapture();

  // Geometry.
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  // Rectangles keep left < right also in a right-to-left window.
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  // Over the owner (or pAlternateOwner) when it is shown, else over the work
  // area; kept inside the work area.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // Painting.
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();

 protected:
  // Runs once the object is bound and before it sees a message.
  virtual void PreSubclassWindow();
  // Commands (WM_COMMAND): a control's notification goes to the control
  // first (reflection), then through this window's command routing.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A message a child sent to this window, handed back to the child's object.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Hands the current message to hWndChild's object; TRUE when it took it.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  BOOL PreTranslateInput(LPMSG lpMsg);

  // Default handlers.
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnSysColorChange();
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnKillFocus(CWnd* pNewWnd);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnEnable(BOOL bEnable);
  void OnCancelMode();
  UINT OnGetDlgCode();
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnNcDestroy();

  // The window's original procedure, for Default and DefWindowProc.
  WNDPROC m_pfnSuper = nullptr;

  DECLARE_MESSAGE_MAP()

  friend struct plat::mfc::WndAccess;
};

// Calls pWnd's WindowProc as the window procedure would: with the message
// as the current one, and with what its handlers throw caught.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
