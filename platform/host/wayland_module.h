// The Wayland host, loaded from a module of its own when the desktop is a
// Wayland one.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

// The one function the module exports: the host, or null with the reason in
// `error`. The caller owns the host; the module stays loaded.
extern "C" plat::host::Host* spinora_create_wayland_host(std::string* error, const char* appId);

namespace plat::host {

inline constexpr char kWaylandModuleName[] = "spinora-wayland.so";
inline constexpr char kWaylandModuleEntry[] = "spinora_create_wayland_host";

// The host from the module found beside the program (see the definition);
// null, with the reason in `error`, when the module cannot be loaded or
// cannot reach the display.
std::unique_ptr<Host> LoadWaylandHost(std::string& error, const std::string& appId);

}  // namespace plat::host
