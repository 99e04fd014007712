// A small program of the window system on the session's desktop: the window
// system tests' dialog with a tip on "One" and a popup menu where the dialog
// is right-clicked. It prints "menu N" when the menu ends, N the chosen
// item's id or 0 when it was dismissed; Escape or the close box ends it with
// status 0.
#include <cstdio>
#include <memory>
#include <string>

#include "commctrl.h"
#include "host/desktop.h"
#include "res/resource_module.h"
#include "test_dialogs.h"
#include "user/window_system.h"
#include "windows.h"

namespace user_test {
plat::res::Bytes ResourceFile();
}

namespace {

constexpr UINT kFirst = 101, kSecond = 102;

INT_PTR CALLBACK DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    DestroyWindow(dialog);
    PostQuitMessage(0);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

HWND MakeTip(HWND dialog) {
  const HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, nullptr, nullptr);
  wchar_t text[] = L"The first button";
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_IDISHWND;
  info.hwnd = dialog;
  info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, IDC_ONE));
  info.lpszText = text;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
  return tip;
}

void OpenMenu(HWND dialog, POINT at) {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kFirst, L"First");
  AppendMenuW(menu, MF_STRING, kSecond, L"Second");
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, dialog,
                                                         nullptr));
  DestroyMenu(menu);
  std::printf("menu %u\n", chosen);
  std::fflush(stdout);
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<plat::host::Host> host = plat::host::OpenDesktop(error);
  if (!host) {
    std::fprintf(stderr, "popup_demo: %s\n", error.c_str());
    return 1;
  }
  plat::user::AttachHost(std::move(host));
  const HINSTANCE module = plat::res::InstallModule(user_test::ResourceFile());
  const HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_TEST), nullptr, DemoProc, 0);
  if (!dialog) return 1;
  ShowWindow(dialog, SW_SHOW);
  const HWND tip = MakeTip(dialog);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsWindow(tip)) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    if (msg.message == WM_RBUTTONUP && IsWindow(dialog) && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd))) {
      OpenMenu(dialog, msg.pt);
      continue;
    }
    if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  plat::user::Shutdown();
  return 0;
}
