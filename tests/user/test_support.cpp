/*
 * Drives the window system without a desktop: SetUp attaches a headless host, Click, Press,
 * Release and Key push input into that host, and Pump delivers it to the dialog, whose procedure
 * stores what it hears in the one Record that Recorded returns. A test therefore pushes input
 * first and then calls Pump. Positions are given in client coordinates and turned into top-level
 * ones by InTopLevel. SetUp clears the Record, and TearDown shuts the window system down after
 * each test.
 */
#include "test_support.h"

#include "base/surface.h"
#include "user/window_system.h"

namespace user_test {

Record& Recorded() {
  static Record record;
  return record;
}

INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Record& r = Recorded();
  r.messages.push_back(message);
  switch (message) {
    case WM_INITDIALOG:
      r.initFocus = reinterpret_cast<HWND>(wParam);
      return TRUE;
    case WM_COMMAND:
      r.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      if (LOWORD(wParam) == IDCANCEL && r.endOnCancel) EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Copied, because the structure behind lParam is only valid while the message is being
      // handled.
      r.draws.push_back(*dis);
      FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (r.transparentLabel && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_LABEL) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0x5A, 0));
        // The brush itself is the return value here, not TRUE or FALSE; the null brush paints
        // nothing, so what lies behind the label stays visible.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      return FALSE;
    case WM_HELP:
      ++r.helps;
      return TRUE;
    default:
      return FALSE;
  }
}

void WindowSystemTest::SetUp() {
  // The static runs InstallModule once per process; later tests reuse the handle it returned.
  static const HINSTANCE module = plat::res::InstallModule(ResourceFile());
  module_ = module;
  ASSERT_NE(module_, nullptr);
  Recorded() = {};
  auto host = std::make_unique<plat::host::HeadlessHost>();
  host_ = host.get();
  plat::user::AttachHost(std::move(host));
}

void WindowSystemTest::TearDown() { plat::user::Shutdown(); }

HWND WindowSystemTest::OpenDialog() {
  const HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_TEST), nullptr, RecordingDialogProc, 0);
  EXPECT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  Pump(dialog);
  return dialog;
}

void WindowSystemTest::Pump(HWND dialog) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Taking WM_QUIT removed it from the queue, so it is posted again for an outer message loop
      // to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // An earlier message may have destroyed the dialog, hence IsWindow. IsDialogMessageW has
    // already dispatched what it accepts, so dispatching again would deliver it twice.
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

plat::host::WindowId WindowSystemTest::HostWindow(HWND top) const {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(GetAncestor(top, GA_ROOT));
  return w && w->top ? w->top->hostWindow : 0;
}

POINT WindowSystemTest::InTopLevel(HWND hwnd, POINT pt) const {
  MapWindowPoints(hwnd, nullptr, &pt, 1);
  RECT window;
  GetWindowRect(GetAncestor(hwnd, GA_ROOT), &window);
  return {pt.x - window.left, pt.y - window.top};
}

POINT WindowSystemTest::Centre(HWND hwnd) const {
  RECT r;
  GetClientRect(hwnd, &r);
  return {r.right / 2, r.bottom / 2};
}

void WindowSystemTest::Click(HWND hwnd, POINT pt) {
  host_->PushClick(HostWindow(hwnd), InTopLevel(hwnd, pt));
}

void WindowSystemTest::Press(HWND hwnd, POINT pt) {
  host_->PushMousePress(HostWindow(hwnd), InTopLevel(hwnd, pt));
}

void WindowSystemTest::Release(HWND hwnd, POINT pt) {
  host_->PushMouseRelease(HostWindow(hwnd), InTopLevel(hwnd, pt));
}

void WindowSystemTest::Key(HWND top, UINT vk) { host_->PushKeyPress(HostWindow(top), vk); }

COLORREF WindowSystemTest::Shown(HWND hwnd, POINT pt) const {
  const plat::Surface* shown = host_->Snapshot(HostWindow(hwnd));
  const POINT at = InTopLevel(hwnd, pt);
  if (!shown || !shown->Contains(at.x, at.y)) return CLR_INVALID;
  return plat::ColorFromPixel(shown->Row(at.y)[at.x]);
}

}  // namespace user_test
