// Message-map lookup and command routing.
#include <array>
#include <cstddef>
#include <cstdint>

#include "afxwin.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Most messages a window gets are in none of its maps, and each would walk
// every map of its class up to CCmdTarget's. Maps never change, so what a
// lookup found, or that it found nothing, is kept for the same message to
// the same class: one slot per key, the newest lookup taking it.
struct Lookup {
  const AFX_MSGMAP* map = nullptr;
  UINT message = 0;
  UINT code = 0;
  UINT id = 0;
  const AFX_MSGMAP_ENTRY* entry = nullptr;
};

constexpr std::size_t kLookupsKept = 256;

// Per thread, as the windows whose messages are looked up are.
thread_local std::array<Lookup, kLookupsKept> t_lookups;

Lookup& SlotFor(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(map) ^ (std::uint64_t{message} << 32) ^
                    (std::uint64_t{code} << 48) ^ (std::uint64_t{id} << 16);
  h *= 0x9E3779B97F4A7C15u;
  return t_lookups[h >> 56];
}

const AFX_MSGMAP_ENTRY* Search(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
    }
  }
  return nullptr;
}

}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  const AFX_MSGMAP* map = GetMessageMap();
  Lookup& slot = SlotFor(map, nMessage, nCode, nID);
  if (slot.map != map || slot.message != nMessage || slot.code != nCode || slot.id != nID) {
    slot = {map, nMessage, nCode, nID, Search(map, nMessage, nCode, nID)};
  }
  return slot.entry;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  const UINT message = HIWORD(static_cast<DWORD>(nCode)) ? HIWORD(static_cast<DWORD>(nCode)) : WM_COMMAND;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, LOWORD(static_cast<DWORD>(nCode)), nID);
  if (!entry) return FALSE;
  LRESULT result = 0;
  return entry->pfn(this, 0, 0, &result);
}
