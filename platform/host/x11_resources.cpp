#include "host/x11_resources.h"

#include <X11/Xlib.h>

#include <memory>

#include "host/device_scale.h"

namespace plat::host {

std::optional<std::string> ReadXftDpi() {
  struct Closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };
  const std::unique_ptr<Display, Closer> display(XOpenDisplay(nullptr));
  if (!display) return std::nullopt;
  // Xlib reads the RESOURCE_MANAGER property of the first screen's root
  // window as it connects.
  const char* resources = XResourceManagerString(display.get());
  if (!resources) return std::nullopt;
  return XftDpiIn(resources);
}

}  // namespace plat::host
