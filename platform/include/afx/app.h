// The application object and the start of the program.
#pragma once

#include "afx/cmd_target.h"
#include "afx/string.h"
#include "afx/wnd.h"

// The message loop of the program's one thread.
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  // The window whose destruction ends the application; the pre-translation
  // of a message stops at it.
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();
  // Takes and dispatches messages until WM_QUIT; returns ExitInstance().
  virtual int Run();
  virtual int ExitInstance();
  // FALSE once the application has nothing more to do while idle.
  virtual BOOL OnIdle(LONG lCount);
  // Offers the message to PreTranslateMessage of its window and each parent
  // up to the main window (inclusive); the first TRUE keeps it from being
  // dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // One message: FALSE when it was WM_QUIT.
  virtual BOOL PumpMessage();

 protected:
  MSG m_msgCur{};
};

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#define AFX_RESTART_MANAGER_SUPPORT_RECOVERY 0x02
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART 0x04
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL 0x08
#define AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES 0x10
#define AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES 0x20

// The one application object of the program: constructed before the
// program starts, so its constructor touches nothing of the window system.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // The application's name: the one given to the constructor, else the
  // executable's file name.
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance = nullptr;
  DWORD m_dwRestartManagerSupportFlags = 0;

  // Registers with the restart manager as m_dwRestartManagerSupportFlags say.
  BOOL InitInstance() override;

  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(LPCTSTR lpszResourceName) const;

  // The command ID_HELP: the application's help. The program ships no help
  // file, so there is nothing to show.
  void OnHelp();

  // Whether InitInstance registered the application for restarts.
  BOOL IsRestartRegistered() const { return m_bRestartRegistered; }

 protected:
  void SetRegistryKey(LPCTSTR lpszRegistryKey);

 private:
  CString m_strAppName;
  CString m_strRegistryKey;
  BOOL m_bRestartRegistered = FALSE;
};

// The start of the class library: InitInstance, then Run's message loop
// when InitInstance returns TRUE. The result is ExitInstance's (0 for the
// base when no loop ran).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
