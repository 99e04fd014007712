/*
 * Runs the table window as a modal dialog during start-up and lets the program end when it closes.
 * MFC's own entry point calls InitInstance on the one global application object.
 */
#include "SpinoraApp.h"

#include <afxcontrolbars.h>
#include <afxdisp.h>
#include <commctrl.h>

#include <memory>

#include "SpinoraDlg.h"

BEGIN_MESSAGE_MAP(CSpinoraApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CSpinoraApp::CSpinoraApp() : CWinApp(nullptr) {
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

CSpinoraApp::~CSpinoraApp() = default;

CSpinoraApp theApp;

BOOL CSpinoraApp::InitInstance() {
  INITCOMMONCONTROLSEX initCtrls{};
  initCtrls.dwSize = sizeof(initCtrls);
  initCtrls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&initCtrls);

  CWinApp::InitInstance();
  AfxEnableControlContainer();

  auto pShellManager = std::make_unique<CShellManager>();
  CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
  SetRegistryKey(_T("Local AppWizard-Generated Applications"));

  CSpinoraDlg dlg{};
  m_pMainWnd = &dlg;
  dlg.DoModal();

  pShellManager.reset();
  ControlBarCleanUp();
  // FALSE keeps MFC from starting its main message loop: DoModal has already run one.
  return FALSE;
}
