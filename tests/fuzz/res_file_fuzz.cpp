// A .res file: parsed, installed as a module and searched through the
// Windows calls.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "res/resource_module.h"
#include "windows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plat::res::Bytes file(data, size);
  if (!plat::res::ParseResFile(file)) return 0;
  const HINSTANCE module = plat::res::InstallModule(file);
  if (!module) return 0;
  for (WORD type : std::initializer_list<WORD>{2, 3, 5, 14, 24}) {
    for (WORD name : std::initializer_list<WORD>{1, 102, 127, 130, 143}) {
      const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(name), MAKEINTRESOURCEW(type));
      if (!found) continue;
      const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
      const DWORD length = SizeofResource(module, found);
      // Touch the first and last byte so the sanitizers check the span.
      if (bytes && length > 0 && bytes[0] == bytes[length - 1]) FreeResource(nullptr);
    }
  }
  FindResourceW(module, L"NAME", L"TYPE");
  plat::res::UninstallModule(module);
  return 0;
}
