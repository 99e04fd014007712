/*
 * Gives each test a fresh headless desktop while the application object, the log and the installed
 * resource module live on for the whole process. SetUp resets the shared parts and hands the host
 * to the window system; TearDown shuts that down. Between them RunModal feeds a dialog's steps
 * through the host's idle callback, and the input and pixel helpers translate client points to the
 * top-level window the host knows.
 */
#include "test_support.h"

#include <memory>

#include "base/surface.h"
#include "res/resource_module.h"
#include "user/window_system.h"

namespace mfc_test {

plat::res::Bytes ResourceFile();

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_HELP, &CTestApp::OnHelpCommand)
END_MESSAGE_MAP()

BOOL CTestApp::InitInstance() {
  CWinApp::InitInstance();
  return initInstance ? initInstance(*this) : FALSE;
}

void CTestApp::OnHelpCommand() {
  ++helpRequests;
  OnHelp();
}

CTestApp& App() {
  static CTestApp app;
  return app;
}

void ClassLibraryTest::SetUp() {
  // The tests' resources are the program's module, as the program's own are.
  static const HINSTANCE module = plat::res::InstallModule(ResourceFile());
  ASSERT_NE(module, nullptr);
  App().m_pMainWnd = nullptr;
  App().helpRequests = 0;
  App().initInstance = nullptr;
  App().ForgetLastMessage();
  Log().clear();
  // Ownership moves to the window system; host_ only borrows the pointer, so TearDown clears it
  // after Shutdown.
  auto host = std::make_unique<plat::host::HeadlessHost>();
  host_ = host.get();
  plat::user::AttachHost(std::move(host));
}

void ClassLibraryTest::TearDown() {
  plat::user::Shutdown();
  host_ = nullptr;
}

INT_PTR ClassLibraryTest::RunModal(CDialog& dialog, std::vector<std::function<void()>> steps) {
  auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto next = std::make_shared<std::size_t>(0);
  host_->SetIdle([this, &dialog, remaining, next] {
    // Once the steps are used up nothing more is posted, which lets the host's script end. The
    // index moves on before a step is called, so a step that runs a loop of its own continues with
    // the following one.
    if (*next >= remaining->size()) return;
    (*remaining)[(*next)++]();
    // The loop is waiting for a message: one is posted so that it sees what
    // the step did (a dialog ended outside any message), and the desktop
    // gets an event so that its script goes on.
    PostMessageW(nullptr, WM_NULL, 0, 0);
    if (const plat::host::WindowId window = HostWindow(dialog.m_hWnd)) {
      host_->PushWindowEvent(window, plat::host::EventKind::Exposed);
    }
  });
  const INT_PTR result = dialog.DoModal();
  // The callback refers to the caller's dialog, so it must not outlive this call.
  host_->SetIdle(nullptr);
  return result;
}

plat::host::WindowId ClassLibraryTest::HostWindow(HWND hwnd) const {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(GetAncestor(hwnd, GA_ROOT));
  return w && w->top ? w->top->hostWindow : 0;
}

namespace {

POINT InTopLevel(HWND hwnd, POINT pt) {
  MapWindowPoints(hwnd, GetAncestor(hwnd, GA_ROOT), &pt, 1);
  return pt;
}

}  // namespace

void ClassLibraryTest::Click(HWND hwnd, POINT pt) { host_->PushClick(HostWindow(hwnd), InTopLevel(hwnd, pt)); }

void ClassLibraryTest::Key(HWND hwnd, UINT vk) { host_->PushKeyPress(HostWindow(hwnd), vk); }

POINT ClassLibraryTest::Centre(HWND hwnd) const {
  RECT r;
  GetClientRect(hwnd, &r);
  return {r.right / 2, r.bottom / 2};
}

COLORREF ClassLibraryTest::Shown(HWND hwnd, POINT pt) const {
  const plat::Surface* shown = host_->Snapshot(HostWindow(hwnd));
  const POINT at = InTopLevel(hwnd, pt);
  // The bounds check comes before the row is indexed; a missing snapshot or an outside point gives
  // CLR_INVALID.
  if (!shown || !shown->Contains(at.x, at.y)) return CLR_INVALID;
  return plat::ColorFromPixel(shown->Row(at.y)[at.x]);
}

}  // namespace mfc_test
