/*
 * Keeps the hooks of all kinds in one list, newest first, and calls them in that order. RunHooks
 * calls just the first hook of a kind; older ones run only when a hook passes the call on through
 * CallNextHookEx with its own handle.
 */
#include "user/hooks.h"

#include <algorithm>

#include "user/window_system.h"
#include "win/user.h"

namespace plat::user {

namespace {

// Index of the first hook of `kind` at or after `from` in the chain.
std::size_t NextOfKind(const std::vector<Hook>& hooks, std::size_t from, int kind) {
  while (from < hooks.size() && hooks[from].kind != kind) ++from;
  // Equals the list's size when no such hook is left, which callers test before indexing.
  return from;
}

}  // namespace

LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  const auto& hooks = WindowSystem::Get().hooks;
  const std::size_t first = NextOfKind(hooks, 0, kind);
  if (first == hooks.size()) return 0;
  return hooks[first].proc(code, wParam, lParam);
}

}  // namespace plat::user

using plat::user::WindowSystem;

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  // Only the creation hook is offered: it is what binds objects to windows.
  if (kind != WH_CBT || !proc) return nullptr;
  WindowSystem& ws = WindowSystem::Get();
  const HHOOK handle = plat::ToHandle<HHOOK>(ws.nextHook++);
  // Installing A, then B gives B, A: RunHooks calls B, and B's CallNextHookEx reaches A.
  ws.hooks.insert(ws.hooks.begin(), plat::user::Hook{handle, kind, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = WindowSystem::Get().hooks;
  const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const auto& hooks = WindowSystem::Get().hooks;
  const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h.handle == hook; });
  // A hook that has removed itself has no place in the chain any more, so the call ends with 0.
  if (it == hooks.end()) return 0;
  const std::size_t next =
      plat::user::NextOfKind(hooks, static_cast<std::size_t>(it - hooks.begin()) + 1, it->kind);
  if (next == hooks.size()) return 0;
  return hooks[next].proc(code, wParam, lParam);
}
