#include "host/desktop.h"

#include <cstdlib>
#include <string_view>

#include "host/sdl_host.h"
#include "host/wayland/wayland_host.h"
#include "spinora_identity.h"

namespace plat::host {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::unique_ptr<Host> OpenDesktop(std::string& error) {
  // X11 wherever there is one, so existing desktops keep that path, unless
  // Wayland is asked for: SDL would show nothing there.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool wayland = driver ? std::string_view(driver) == "wayland" : !Set("DISPLAY") && Set("WAYLAND_DISPLAY");
  if (wayland) return CreateWaylandHost(error, spinora::kAppId);
  return CreateSdlHost(error);
}

}  // namespace plat::host
