#include "host/desktop.h"

#include <cstdlib>

#include "host/sdl_host.h"
#include "host/wayland/wayland_host.h"

namespace plat::host {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::unique_ptr<Host> OpenDesktop(std::string& error) {
  // X11 wherever there is one, so existing desktops keep that path.
  if (!Set("DISPLAY") && Set("WAYLAND_DISPLAY")) return CreateWaylandHost(error);
  return CreateSdlHost(error);
}

}  // namespace plat::host
