// The Wayland host built as a module of its own, which the program loads on
// a Wayland desktop only: on X11 it then maps neither wayland-client nor the
// libraries that come with it.
#include "host/wayland/wayland_host.h"
#include "host/wayland_module.h"

extern "C" plat::host::Host* spinora_create_wayland_host(std::string* error, const char* appId) {
  return plat::host::CreateWaylandHost(*error, appId).release();
}
