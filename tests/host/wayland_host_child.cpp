// A window of the Wayland host alone, for wayland_host_test: it shows a
// plain colour and prints the key events it gets, one a line, until Escape
// is released.
#include <cstdio>

#include "host/wayland/wayland_host.h"
#include "win/virtual_keys.h"

int main() {
  using namespace plat::host;
  std::string error;
  const std::unique_ptr<Host> host = CreateWaylandHost(error, "org.spinora.test.WaylandHost");
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  WindowSpec spec;
  spec.title = L"Wayland host test";
  spec.clientSize = SIZE{200, 100};
  const WindowId window = host->CreateTopLevel(spec);
  auto pixels = plat::Surface::Create(200, 100);
  if (!window || !pixels) return 1;
  for (std::uint32_t& p : pixels->Pixels()) p = 0xFF123456;
  host->Show(window, ShowMode::Normal);
  Event event;
  while (host->NextEvent(event, true)) {
    if (event.kind == EventKind::Exposed) host->Present(window, *pixels, RECT{0, 0, 200, 100});
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp) {
      std::printf("%s %u %d %u\n", event.kind == EventKind::KeyDown ? "down" : "up", event.vk, event.repeat,
                  event.time);
      std::fflush(stdout);
      if (event.kind == EventKind::KeyUp && event.vk == VK_ESCAPE) return 0;
    }
  }
  return 1;
}
