// A program on the X11 host that shows one grey window until it is asked to
// close, then destroys it and ends: x11_host_test closes it from outside.
#include <cstdio>

#include "host/x11/x11_host.h"

int main() {
  using namespace plat::host;
  std::string error;
  std::unique_ptr<Host> host = CreateX11Host(error, "x11-host-child");
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  WindowSpec spec;
  spec.title = L"Child window";
  spec.position = POINT{330, 305};
  spec.clientSize = SIZE{620, 190};
  const WindowId window = host->CreateTopLevel(spec);
  std::optional<plat::Surface> frame = plat::Surface::Create(620, 190);
  if (!window || !frame) return 1;
  for (std::uint32_t& pixel : frame->Pixels()) pixel = 0x00F0F0F0;
  const RECT all{0, 0, 620, 190};
  host->Show(window, ShowMode::Normal);
  host->Present(window, *frame, all);
  Event event;
  while (host->NextEvent(event, true) && event.kind != EventKind::CloseRequested && event.kind != EventKind::Quit) {
    if (event.kind == EventKind::Exposed) host->Present(window, *frame, all);
  }
  host->DestroyTopLevel(window);
  return 0;
}
