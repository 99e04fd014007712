// The program's entry point: the desktop, the program's resources, then the
// class library's start.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "a11y/accessibility.h"
#include "afxwin.h"
#include "command_line.h"
#include "host/desktop.h"
#include "program_resources.h"
#include "user/window_system.h"

namespace {

// Without one, every dialog would be laid out in dialog units of nothing: a
// window of one pixel that nobody sees.
bool AFontCanBeLoaded() {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  const bool loaded = GetTextMetricsW(dc, &metrics) != FALSE;
  DeleteDC(dc);
  return loaded;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = spinora::entry::HandleCommandLine(argc, argv)) return *status;
  if (!AFontCanBeLoaded()) {
    std::fputs("spinora: no usable font: fontconfig finds none that can be opened (install fonts-dejavu-core)\n",
               stderr);
    return 1;
  }
  std::string error;
  std::unique_ptr<plat::host::Host> host = plat::host::OpenDesktop(error);
  if (!host) {
    std::fprintf(stderr, "spinora: %s\n", error.c_str());
    return 1;
  }
  plat::user::AttachHost(std::move(host));
  auto accessibility = plat::a11y::StartAccessibility(*plat::user::CurrentHost());
  const HINSTANCE module = spinora::InstallProgramResources();
  wchar_t commandLine[] = L"";
  const int code = AfxWinMain(module, nullptr, commandLine, SW_SHOWDEFAULT);
  accessibility.reset();
  plat::user::Shutdown();
  return code;
}
