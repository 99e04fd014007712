// The class library's start: InitInstance, the application's loop and the
// exit code.
#include <memory>

#include "afxcontrolbars.h"
#include "afxdisp.h"
#include "test_support.h"

namespace mfc_test {
namespace {

// Drives AfxWinMain from start to exit code, with each test's start-up supplied as a lambda that
// CTestApp::InitInstance calls. A FALSE result skips the application's loop and a TRUE one runs it
// until WM_QUIT. The fixture clears the lambda and the main window before each case, because the
// application object is shared.
class Start : public ClassLibraryTest {};

TEST_F(Start, InitInstanceFalseEndsWithoutALoopAndWithExitCodeZero) {
  int dialogResult = 0;
  // Set before the start, because CTestApp::InitInstance calls the base InitInstance ahead of the
  // lambda below.
  App().m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
  App().initInstance = [&](CTestApp& app) {
    // What the program's start-up does around its table window.
    AfxEnableControlContainer();
    auto shellManager = std::make_unique<CShellManager>();
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    app.SetRegistryKey(L"Local AppWizard-Generated Applications");
    CDialog dialog(IDD_AT_ORIGIN);
    app.m_pMainWnd = &dialog;
    // DoModal blocks, so Escape has to come from the idle handler, which then removes itself so
    // that the key is pushed once.
    Host().SetIdle([&] { Key(dialog, VK_ESCAPE); Host().SetIdle(nullptr); });
    dialogResult = static_cast<int>(dialog.DoModal());
    shellManager.reset();
    ControlBarCleanUp();
    return FALSE;
  };
  EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 0);
  EXPECT_EQ(dialogResult, IDCANCEL);
  EXPECT_TRUE(App().IsRestartRegistered());
  EXPECT_STREQ(App().m_pszRegistryKey, L"Local AppWizard-Generated Applications");
  // The main window's end cleared it and asked the application to quit.
  EXPECT_EQ(App().m_pMainWnd, nullptr);
  // With FALSE no application loop ran to take WM_QUIT, so it must still be in the queue.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Start, AMainWindowThatWasNeverCreatedIsNotTouchedAtTheEnd) {
  App().initInstance = [](CTestApp& app) {
    CDialog dialog(4242);  // no such template
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    return FALSE;
  };
  EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 0);
  EXPECT_EQ(App().m_pMainWnd, nullptr);
}

TEST_F(Start, InitInstanceTrueRunsTheLoopUntilQuitAndReturnsItsCode) {
  App().initInstance = [](CTestApp&) {
    // Posted before the loop starts, so the loop ends on it and hands back its code, 7.
    PostQuitMessage(7);
    return TRUE;
  };
  EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 7);
}

TEST_F(Start, TheApplicationNamesItselfAfterTheExecutable) {
  EXPECT_STREQ(AfxGetApp()->m_pszAppName, L"mfc_test");
  EXPECT_EQ(AfxGetApp(), &App());
}

}  // namespace
}  // namespace mfc_test
