// The Windows functions that find and load resources, over the module table.
#include "res/module_state.h"
#include "win/rect.h"
#include "win/resources.h"

using plat::FromHandle;
using plat::ToHandle;
using plat::res::Module;
using plat::res::ModuleState;
using plat::res::NameOrOrdinal;
using plat::res::ResourceRef;

namespace {

// The handle for entry `index` of a module, made on first use and kept in
// the module's list so that later calls return the same value.
std::uintptr_t HandleFor(plat::HandleTable<ResourceRef>& table, std::uintptr_t& slot, std::uintptr_t module,
                         std::size_t index) {
  if (slot == 0) slot = table.Insert(std::make_unique<ResourceRef>(ResourceRef{module, index}));
  return slot;
}

HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, bool anyLanguage, WORD language) {
  const std::uintptr_t value = plat::res::ResolveModule(module);
  Module* m = ModuleState().modules.Find(value);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!type || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const NameOrOrdinal wantedType = NameOrOrdinal::FromApi(type);
  const NameOrOrdinal wantedName = NameOrOrdinal::FromApi(name);
  bool typeSeen = false;
  for (std::size_t i = 0; i < m->entries.size(); ++i) {
    const plat::res::ResourceEntry& e = m->entries[i];
    if (!e.type.Matches(wantedType)) continue;
    typeSeen = true;
    if (!e.name.Matches(wantedName) || (!anyLanguage && e.language != language)) continue;
    const std::uintptr_t handle = HandleFor(ModuleState().found, m->found[i], value, i);
    if (handle == 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return ToHandle<HRSRC>(handle);
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

// The resource a handle from FindResource names, provided it belongs to the
// given module (null accepts any module).
const ResourceRef* FoundResource(HMODULE module, HRSRC resource) {
  const ResourceRef* ref = ModuleState().found.Find(FromHandle(resource));
  if (!ref || (module && FromHandle(module) != ref->module)) return nullptr;
  return ref;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) { return Find(module, type, name, true, 0); }

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return Find(module, type, name, language == 0, language);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const ResourceRef* ref = FoundResource(module, resource);
  Module* m = ref ? ModuleState().modules.Find(ref->module) : nullptr;
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::uintptr_t handle = HandleFor(ModuleState().loaded, m->loaded[ref->index], ref->module, ref->index);
  return handle ? ToHandle<HGLOBAL>(handle) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
  const ResourceRef* ref = ModuleState().loaded.Find(FromHandle(data));
  const Module* m = ref ? ModuleState().modules.Find(ref->module) : nullptr;
  if (!m) return nullptr;
  // Resources are read-only; the API hands them out through a void pointer.
  return const_cast<std::uint8_t*>(m->entries[ref->index].data.data());
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const ResourceRef* ref = FoundResource(module, resource);
  const Module* m = ref ? ModuleState().modules.Find(ref->module) : nullptr;
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(m->entries[ref->index].data.size());
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (moduleName) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return plat::res::MainModule();
}
