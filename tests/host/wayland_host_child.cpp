// A window of the Wayland host alone, for wayland_host_test: a plain colour
// framed by one device pixel of another, drawn at the window's device scale.
// It prints the key events, left clicks and scale changes it gets, one a
// line, until Escape is released.
#include <cstdio>
#include <optional>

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
  spec.scale = host->DeviceScale();
  const WindowId window = host->CreateTopLevel(spec);
  if (!window) return 1;
  std::optional<plat::Surface> pixels;
  const auto draw = [&](plat::ScaleFactor scale) {
    const int width = static_cast<int>(scale.ToDevice(kWidth)), height = static_cast<int>(scale.ToDevice(kHeight));
    pixels = plat::Surface::Create(width, height);
    for (int y = 0; pixels && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        pixels->Row(y)[x] = edge ? 0xFF654321 : 0xFF123456;
      }
    }
    return pixels.has_value();
  };
  if (!draw(spec.scale)) return 1;
  host->Show(window, ShowMode::Normal);
  Event event;
  while (host->NextEvent(event, true)) {
    if (event.kind == EventKind::ScaleChanged) {
      std::printf("scale %d\n", event.scale.Quarters());
      std::fflush(stdout);
      if (!draw(event.scale)) return 1;
    }
    if (event.kind == EventKind::Exposed || event.kind == EventKind::ScaleChanged) {
      host->Present(window, *pixels, RECT{0, 0, kWidth, kHeight});
    }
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
