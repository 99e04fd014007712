// Dialogs from templates: the modal run, initialisation, data exchange.
#include <utility>

#include "mfc/library_state.h"
#include "mfc/window_access.h"

using plat::mfc::Library;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
  // The owner: the given parent, else the main window (when it is another
  // window); always a top-level window.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!owner) {
    if (CWnd* main = AfxGetMainWnd(); main && main != this) owner = main->m_hWnd;
  }
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  const bool reenableOwner = owner && ::IsWindowEnabled(owner);
  if (reenableOwner) ::EnableWindow(owner, FALSE);

  m_nModalResult = -1;
  m_bContinueModal = true;
  plat::mfc::BindNextWindow(this);
  const HWND dialog = ::CreateDialogParamW(AfxGetResourceHandle(), m_lpszTemplateName, owner, nullptr, 0);
  plat::mfc::StopBinding();
  if (dialog && m_hWnd == dialog) RunModalLoop();
  m_bContinueModal = false;

  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (reenableOwner) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  DestroyWindow();
  return m_nModalResult;
}

// The application's message pump, until EndDialog; a dialog still hidden is
// shown the first time nothing is waiting.
void CDialog::RunModalLoop() {
  bool showWhenIdle = !(GetStyle() & WS_VISIBLE);
  bool idle = true;
  MSG msg{};
  while (m_bContinueModal) {
    if (!plat::mfc::MessageWaiting()) {
      if (showWhenIdle) {
        showWhenIdle = false;
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        continue;
      }
      if (idle) {
        idle = false;
        plat::mfc::IdleOnce();
        continue;
      }
    }
    if (!plat::mfc::PumpMessage(msg)) {
      // The application is to end: the modal run fails, and the request is
      // passed on to the loop outside.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_nModalResult = -1;
      return;
    }
    idle = true;
  }
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bContinueModal = false;
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // Controls the exchange cannot bind leave a dialog that cannot work.
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  plat::mfc::LibraryState& s = Library();
  const HWND outer = std::exchange(s.lockoutNotifyWindow, m_hWnd);
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  s.lockoutNotifyWindow = outer;
  return !dx.m_bFailed;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return PreTranslateInput(pMsg);
}

// Commands the dialog does not handle go to its owner and then to the
// application, so that application-wide commands (ID_HELP) work from here.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  if (nCode != CN_COMMAND || nID < 0x8000 || nID >= 0xF000) return FALSE;
  if (CWnd* owner = GetParent(); owner && owner->OnCmdMsg(nID, nCode)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode)) return TRUE;
  return FALSE;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) Fail();
  return control;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  const HWND control = pDX->PrepareCtrl(nIDC);
  if (control && !rControl.SubclassWindow(control)) pDX->Fail();
}
