#include "a11y/sd_bus_library.h"

#include <dlfcn.h>

#include <optional>

// sd-bus's vtable macros refer to this so that a program built with them
// does not link against a library older than their layout (the symbol came
// with systemd 243). Here the library is found at run time, and Load() makes
// that check instead.
extern "C" const unsigned sd_bus_object_vtable_format = 242;

namespace plat::a11y {

namespace {

std::optional<SdBusFunctions> Load() {
  // The library's ABI name; it stays loaded for the program's life.
  void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  SdBusFunctions functions;
  bool complete = true;
#define SPINORA_SD_BUS_RESOLVE(name)                                                    \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name)); \
  complete = complete && functions.name;
  SPINORA_SD_BUS_FUNCTIONS(SPINORA_SD_BUS_RESOLVE)
#undef SPINORA_SD_BUS_RESOLVE
  if (!complete || !dlsym(library, "sd_bus_object_vtable_format")) {
    dlclose(library);
    return std::nullopt;
  }
  return functions;
}

const std::optional<SdBusFunctions>& Loaded() {
  static const std::optional<SdBusFunctions> functions = Load();
  return functions;
}

}  // namespace

bool LoadSdBus() { return Loaded().has_value(); }

const SdBusFunctions& Sd() { return *Loaded(); }

}  // namespace plat::a11y
