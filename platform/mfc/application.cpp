// The application object and the class library's start.
#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "mfc/library_state.h"

using plat::mfc::Library;

namespace {

// The executable's file name without its extension, as the application's
// name when the program gives none.
CString ExecutableName() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return CString();
  return CString(plat::WideFromUtf8(exe.stem().string()).c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName ? CString(lpszAppName) : ExecutableName()) {
  m_pszAppName = m_strAppName;
  Library().app = this;
}

CWinApp::~CWinApp() {
  if (Library().app == this) Library().app = nullptr;
}

BOOL CWinApp::InitInstance() {
  // There is no restart manager on Linux: the registration is only recorded.
  m_bRestartRegistered = (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART) != 0;
  return TRUE;
}

// There is no registry on Linux: the key is only recorded.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName);
}

// The program ships no help file, so there is nothing to show.
void CWinApp::OnHelp() {}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR, int) {
  plat::mfc::LibraryState& s = Library();
  s.instance = hInstance;
  CWinApp* app = s.app;
  if (!app) return -1;
  app->m_hInstance = hInstance;
  int code;
  if (app->InitInstance()) {
    code = app->Run();
  } else {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  }
  plat::mfc::DeleteTemporaryObjects();
  return code;
}

CWinApp* AfxGetApp() { return Library().app; }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  const HINSTANCE instance = Library().instance;
  return instance ? instance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
