/*
 * Holds the installed resource modules in one table and answers lookups in it. InstallModule
 * parses the bytes and stores the entries under a new handle, and the lookups pass through
 * ResolveModule, where null stands for the main module. Entries view the installed bytes without
 * copying them, so what FindResourceData and ResourceFrom return lasts only as long as those
 * bytes.
 */
#include "res/module_state.h"

namespace plat::res {

ResState& ModuleState() {
  // Function-local, so using the resource layer from static initialisers of
  // other files is safe.
  static ResState state;
  return state;
}

std::uintptr_t ResolveModule(HINSTANCE module) {
  ResState& s = ModuleState();
  const std::uintptr_t value = module ? FromHandle(module) : s.mainModule;
  return s.modules.Find(value) ? value : 0;
}

Module* FindModule(HINSTANCE module) { return ModuleState().modules.Find(ResolveModule(module)); }

HINSTANCE InstallModule(Bytes resFile) {
  auto entries = ParseResFile(resFile);
  if (!entries) return nullptr;
  auto module = std::make_unique<Module>();
  // Both lists are sized before the entries are moved out below; afterwards entries->size() no
  // longer gives the count.
  module->found.assign(entries->size(), 0);
  module->loaded.assign(entries->size(), 0);
  module->entries = std::move(*entries);
  ResState& s = ModuleState();
  const std::uintptr_t value = s.modules.Insert(std::move(module));
  if (value == 0) return nullptr;
  // The first module becomes the main one, and so does the next one installed after the main
  // module has gone.
  if (!s.modules.Find(s.mainModule)) s.mainModule = value;
  return ToHandle<HINSTANCE>(value);
}

void UninstallModule(HINSTANCE module) {
  ResState& s = ModuleState();
  // The handle is taken as given; null does not stand for the main module here.
  const std::uintptr_t value = FromHandle(module);
  const std::unique_ptr<Module> removed = s.modules.Remove(value);
  if (!removed) return;
  // The module's resource handles go stale with it.
  for (std::uintptr_t h : removed->found) s.found.Remove(h);
  for (std::uintptr_t h : removed->loaded) s.loaded.Remove(h);
  if (s.mainModule == value) s.mainModule = 0;
}

HINSTANCE MainModule() {
  ResState& s = ModuleState();
  return s.modules.Find(s.mainModule) ? ToHandle<HINSTANCE>(s.mainModule) : nullptr;
}

void SetMainModule(HINSTANCE module) {
  ResState& s = ModuleState();
  const std::uintptr_t value = FromHandle(module);
  // Value 0 clears the main module, while a handle that names no module changes nothing.
  if (value == 0 || s.modules.Find(value)) s.mainModule = value;
}

std::optional<Bytes> FindResourceData(HINSTANCE module, const NameOrOrdinal& type, const NameOrOrdinal& name) {
  const Module* m = FindModule(module);
  if (!m) return std::nullopt;
  // Language is not compared, so the first entry in file order wins.
  for (const ResourceEntry& e : m->entries) {
    if (e.type.Matches(type) && e.name.Matches(name)) return e.data;
  }
  return std::nullopt;
}

std::optional<Bytes> ResourceFrom(const void* data) {
  std::optional<Bytes> found;
  ModuleState().modules.ForEach([&](std::uintptr_t, const Module& m) {
    for (const ResourceEntry& e : m.entries) {
      // Compare as integers: the address may belong to no resource at all.
      const auto begin = reinterpret_cast<std::uintptr_t>(e.data.data());
      const auto at = reinterpret_cast<std::uintptr_t>(data);
      // The end is exclusive, so an empty resource matches no address. For 100 bytes at 0x1000,
      // address 0x1010 yields the last 84.
      if (!found && at >= begin && at < begin + e.data.size()) found = e.data.subspan(at - begin);
    }
  });
  return found;
}

}  // namespace plat::res
