// A small program of the platform layer alone: the window system tests'
// dialog on the real desktop. Clicking "One" writes into the label; Escape
// or the close box ends it with status 0.
#include <cstdio>
#include <string>

#include "host/x11/x11_host.h"
#include "res/resource_module.h"
#include "test_dialogs.h"
#include "user/window_system.h"
#include "windows.h"

namespace user_test {
plat::res::Bytes ResourceFile();
}

namespace {

INT_PTR CALLBACK DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ONE) SetWindowTextW(GetDlgItem(dialog, IDC_LABEL), L"One was clicked");
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int main() {
  std::string error;
  auto host = plat::host::CreateX11Host(error, "layer-demo");
  if (!host) {
    std::fprintf(stderr, "layer_demo: %s\n", error.c_str());
    return 1;
  }
  plat::user::AttachHost(std::move(host));
  const HINSTANCE module = plat::res::InstallModule(user_test::ResourceFile());
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_TEST), nullptr, DemoProc, 0);
  plat::user::Shutdown();
  return result == IDCANCEL ? 0 : 2;
}
