// Dialogs made from templates, and the exchange that binds their controls
// to member objects.
#pragma once

#include "afx/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  // Set by an exchange that could not be done; UpdateData then fails.
  BOOL m_bFailed = FALSE;

  // The control's window, or null (and the exchange failed) when the dialog
  // has no control with that id.
  HWND PrepareCtrl(int nIDC);
  void Fail() { m_bFailed = TRUE; }
};

// Binds rControl to the dialog's control nIDC by subclassing it, once: an
// object that already has a window is left as it is.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Runs the dialog until EndDialog: IDOK, IDCANCEL or another value given to
  // EndDialog; -1 when it could not be created or the application was told
  // to quit (the quit request is passed on).
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode) override;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  void RunModalLoop();

  LPCTSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  INT_PTR m_nModalResult = -1;
  bool m_bContinueModal = false;
};
