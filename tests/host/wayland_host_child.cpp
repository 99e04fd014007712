// A window of the Wayland host alone, for wayland_host_test: a plain colour
// framed by one device pixel of another, drawn at the host's device scale.
// It prints the key events and left clicks it gets, one a line, until Escape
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
  constexpr LONG kWidth = 200, kHeight = 100;
  WindowSpec spec;
  spec.title = L"Wayland host test";
  spec.clientSize = SIZE{kWidth, kHeight};
  const WindowId window = host->CreateTopLevel(spec);
  const plat::ScaleFactor scale = host->DeviceScale();
  const int width = static_cast<int>(scale.ToDevice(kWidth)), height = static_cast<int>(scale.ToDevice(kHeight));
  auto pixels = plat::Surface::Create(width, height);
  if (!window || !pixels) return 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      pixels->Row(y)[x] = edge ? 0xFF654321 : 0xFF123456;
    }
  }
  host->Show(window, ShowMode::Normal);
  Event event;
  while (host->NextEvent(event, true)) {
    if (event.kind == EventKind::Exposed) host->Present(window, *pixels, RECT{0, 0, kWidth, kHeight});
    if (event.kind == EventKind::MouseDown && event.button == MouseButton::Left) {
      std::printf("click %ld %ld\n", static_cast<long>(event.pt.x), static_cast<long>(event.pt.y));
      std::fflush(stdout);
    }
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp) {
      std::printf("%s %u %d %u\n", event.kind == EventKind::KeyDown ? "down" : "up", event.vk, event.repeat,
                  event.time);
      std::fflush(stdout);
      if (event.kind == EventKind::KeyUp && event.vk == VK_ESCAPE) return 0;
    }
  }
  return 1;
}
