// The class library tests' desktop: a headless host under the window system,
// the tests' resources, one application object and a way to script a modal
// dialog while it runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "host/headless_host.h"
#include "test_dialogs.h"

namespace mfc_test {

// What the tests' objects did, in order.
std::vector<std::string>& Log();

// The tests' application: commands routed to it are logged; InitInstance
// runs what the test gives it.
class CTestApp : public CWinApp {
 public:
  std::function<BOOL(CTestApp&)> initInstance;
  int helpRequests = 0;

  BOOL InitInstance() override;
  // So that a test can give it the registry key the program sets.
  using CWinApp::SetRegistryKey;
  // Each test starts as a fresh process would: no message taken yet.
  void ForgetLastMessage() { m_msgCur = {}; }

 protected:
  void OnHelpCommand();

  DECLARE_MESSAGE_MAP()
};

CTestApp& App();

// The tests' dialog with one of its controls bound to an object.
template <class Control, int nIDC = IDC_PUSH>
class CBoundDialog : public CDialog {
 public:
  CBoundDialog() : CDialog(IDD_AT_ORIGIN) {}
  Control m_control;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, nIDC, m_control); }
};

class ClassLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  plat::host::HeadlessHost& Host() { return *host_; }

  // Runs the dialog modally. Each time nothing is left to do, the next step
  // runs (it may push input to the host); after the last step the host's
  // script ends, which asks the application to quit.
  INT_PTR RunModal(CDialog& dialog, std::vector<std::function<void()>> steps);

  // Input at a point of a window's client area.
  void Click(HWND hwnd, POINT pt);
  void Key(HWND hwnd, UINT vk);
  POINT Centre(HWND hwnd) const;
  // What the desktop shows at a point of a window's client area.
  COLORREF Shown(HWND hwnd, POINT pt) const;
  plat::host::WindowId HostWindow(HWND hwnd) const;

 private:
  plat::host::HeadlessHost* host_ = nullptr;
};

}  // namespace mfc_test
