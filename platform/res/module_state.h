// The resource layer's state: installed modules and the resource handles
// handed out for them. Reached only through ModuleState().
#pragma once

#include <cstdint>
#include <vector>

#include "base/handle_table.h"
#include "res/resource_module.h"

namespace plat::res {

struct Module {
  std::vector<ResourceEntry> entries;
  // Handle values given out for each entry by FindResource and LoadResource,
  // 0 until then; one per entry, so repeated calls return the same handle.
  std::vector<std::uintptr_t> found;
  std::vector<std::uintptr_t> loaded;
};

// What an HRSRC or a loaded-resource HGLOBAL names.
struct ResourceRef {
  std::uintptr_t module = 0;
  std::size_t index = 0;
};

struct ResState {
  HandleTable<Module> modules{0x4D};           // HINSTANCE
  HandleTable<ResourceRef> found{0x52};        // HRSRC
  HandleTable<ResourceRef> loaded{0x4C};       // HGLOBAL of LoadResource
  std::uintptr_t mainModule = 0;
};

ResState& ModuleState();

// The module for a handle, where null names the main module; null when the
// handle names no installed module.
Module* FindModule(HINSTANCE module);
// The value of the module that a handle names (null = the main module); 0
// when it names none.
std::uintptr_t ResolveModule(HINSTANCE module);

}  // namespace plat::res
