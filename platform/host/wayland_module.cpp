#include "host/wayland_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace plat::host {

namespace {

// Where the module is looked for, from where the program itself is, never
// from the environment: installed, under the library directory
// (SPINORA_MODULE_DIR is that directory relative to the program's); in the
// build tree, beside the program.
std::vector<std::filesystem::path> Candidates() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path dir = program.parent_path();
  return {dir / SPINORA_MODULE_DIR / kWaylandModuleName, dir / kWaylandModuleName};
}

}  // namespace

std::unique_ptr<Host> LoadWaylandHost(std::string& error, const std::string& appId) {
  std::string failure = std::string("its module (") + kWaylandModuleName + ") is not installed";
  for (const std::filesystem::path& path : Candidates()) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) continue;
    // Kept loaded for the program's life: the host's code lives in it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      failure = dlerror();
      break;
    }
    const auto entry = reinterpret_cast<decltype(&spinora_create_wayland_host)>(dlsym(module, kWaylandModuleEntry));
    if (!entry) {
      failure = path.string() + " is not the Wayland host module";
      break;
    }
    return std::unique_ptr<Host>(entry(&error, appId.c_str()));
  }
  error = failure;
  return nullptr;
}

}  // namespace plat::host
