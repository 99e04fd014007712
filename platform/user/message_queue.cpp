// The message queue: sending, posting, retrieving and dispatching.
#include <algorithm>
#include <chrono>

#include "user/input.h"
#include "user/painting.h"
#include "user/queue_inspection.h"
#include "user/top_level.h"
#include "user/window_system.h"
#include "win/user.h"
#include "win/virtual_keys.h"

namespace plat::user {

namespace {

// Feeds the message loop from two queues, posted and input, and from two states that are turned
// into messages on demand: a pending quit and windows with something to paint. GetMessageW,
// PeekMessageW and WaitMessage share Retrieve, which asks the host for events when the queues are
// empty. What it returns is also kept as the current message, which GetMessageTime and
// GetMessagePos read later. TranslateMessage adds characters to the front of the posted queue,
// while SendMessageW and DispatchMessageW pass the queues by and call the window procedure
// directly.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

// Finds the oldest message that passes the filter, which may lie behind others that do not; those
// keep their order. `out` is left untouched when nothing matches.
bool Take(std::deque<MSG>& queue, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  const auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& m) { return Matches(m, filter, min, max); });
  if (it == queue.end()) return false;
  *out = *it;
  if (!remove) return true;
  // Nearly every take is of the oldest message.
  if (it == queue.begin()) {
    queue.pop_front();
  } else {
    queue.erase(it);
  }
  return true;
}

// Time and pointer position are those of this call. WM_QUIT and WM_PAINT therefore carry the
// moment of retrieval, and posted messages the moment of posting.
MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MouseState& mouse = WindowSystem::Get().mouse;
  return {hwnd, message, wParam, lParam, GetTickCount(), mouse.screen};
}

// Converts what the host has ready, one event at a time, until something is
// queued: the key state then matches the messages being retrieved.
void PullHostEvents() {
  WindowSystem& ws = WindowSystem::Get();
  host::Event event;
  // An event may queue nothing, so the loop goes on until one does or the host has none ready.
  while (ws.host && ws.input.empty() && ws.posted.empty() && !ws.quitPending && ws.host->NextEvent(event, false)) {
    ProcessHostEvent(event);
  }
}

// Blocks until the host has an event and acts on it. Without a host there
// will never be one: the loop is told to quit instead of hanging.
void WaitForHost() {
  WindowSystem& ws = WindowSystem::Get();
  host::Event event;
  if (ws.host && ws.host->NextEvent(event, true)) {
    ProcessHostEvent(event);
  } else {
    ws.quitPending = true;
  }
}

// Retrieval in the platform's order: posted messages, the quit request,
// input, then paint requests; before waiting, what was painted is shown.
bool Retrieve(MSG* msg, HWND filter, UINT min, UINT max, bool remove, bool wait) {
  WindowSystem& ws = WindowSystem::Get();
  for (;;) {
    if (Take(ws.posted, msg, filter, min, max, remove)) break;
    // The quit request ignores the window and message filters, but waits until no posted message
    // matches. A peek without removal leaves it pending for the next call.
    if (ws.quitPending) {
      *msg = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(ws.quitCode), 0);
      if (remove) ws.quitPending = false;
      break;
    }
    PullHostEvents();
    if (Take(ws.input, msg, filter, min, max, remove)) break;
    if (!ws.posted.empty() || ws.quitPending) continue;
    // No range means every message. A range such as 0x100 to 0x108 leaves out WM_PAINT (0x0F), so
    // the search for a window to paint is skipped.
    if (min == 0 && max == 0 ? true : (WM_PAINT >= min && WM_PAINT <= max)) {
      // Nothing is dequeued here: the same window is found again on each retrieval until
      // BeginPaint or ValidateRect empties its update region.
      if (HWND target = NextWindowToPaint(filter)) {
        *msg = Stamp(target, WM_PAINT, 0, 0);
        break;
      }
    }
    // Comes before the `wait` test, so a peek that finds nothing also brings finished drawing to
    // the screen.
    PresentDirty();
    if (!wait) return false;
    WaitForHost();
  }
  ws.current = *msg;
  return true;
}

// The character a key gives on a US layout, or 0.
wchar_t CharacterOf(UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  // Tested ahead of the other keys, as Ctrl changes them all: Ctrl+C gives 3, while Ctrl with a
  // digit or Return gives no character.
  if (GetKeyState(VK_CONTROL) < 0) return vk >= 'A' && vk <= 'Z' ? static_cast<wchar_t>(vk - 'A' + 1) : 0;
  // Shift and Caps Lock cancel each other: either alone gives 'A', both or neither give 'a'.
  if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift != caps ? vk : vk + ('a' - 'A'));
  if (vk >= '0' && vk <= '9') return shift ? L")!@#$%^&*("[vk - '0'] : static_cast<wchar_t>(vk);
  switch (vk) {
    case VK_SPACE:
      return L' ';
    case VK_RETURN:
      return L'\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_TAB:
      return L'\t';
    case VK_BACK:
      return 0x08;
    default:
      return 0;
  }
}

}  // namespace

bool IsMessagePosted(HWND hwnd, UINT message) {
  const std::deque<MSG>& posted = WindowSystem::Get().posted;
  return std::any_of(posted.begin(), posted.end(),
                     [&](const MSG& m) { return m.hwnd == hwnd && m.message == message; });
}

}  // namespace plat::user

using plat::user::WindowSystem;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const plat::user::Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Runs the procedure at once, inside the caller. The handler may destroy the window, so `w` must
  // not be used after this call.
  return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& ws = WindowSystem::Get();
  // A null window is accepted: such a message can be retrieved, but DispatchMessageW drops it.
  if (hwnd && !ws.Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ws.posted.push_back(plat::user::Stamp(hwnd, message, wParam, lParam));
  return TRUE;
}

// Only sets the flag, so posted messages that pass the filter still come out first. A second call
// before retrieval replaces the exit code.
void PostQuitMessage(int exitCode) {
  WindowSystem& ws = WindowSystem::Get();
  ws.quitPending = true;
  ws.quitCode = exitCode;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // Three results: -1 for bad arguments, with `msg` untouched, 0 for WM_QUIT and 1 for anything
  // else.
  if (!msg || (hwnd && !IsWindow(hwnd))) return -1;
  plat::user::Retrieve(msg, hwnd, filterMin, filterMax, true, true);
  return msg->message != WM_QUIT;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  return plat::user::Retrieve(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0, false);
}

BOOL WaitMessage() {
  WindowSystem& ws = WindowSystem::Get();
  MSG msg;
  // The peek removes nothing, so a waiting message ends the call at once and is still there for
  // the next retrieval. Otherwise it blocks for a single host event, which need not produce a
  // message.
  if (!plat::user::Retrieve(&msg, nullptr, 0, 0, false, false) && !ws.quitPending) plat::user::WaitForHost();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
    return msg && (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP);
  }
  if (const wchar_t c = plat::user::CharacterOf(static_cast<UINT>(msg->wParam))) {
    // The character is the very next message, ahead of anything else posted.
    WindowSystem::Get().posted.push_front(plat::user::Stamp(
        msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(c), msg->lParam));
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LONG GetMessageTime() { return static_cast<LONG>(WindowSystem::Get().current.time); }

DWORD GetMessagePos() {
  const POINT pt = WindowSystem::Get().current.pt;
  // Each coordinate is cut to 16 bits, x in the low word: (300, -10) becomes 0xFFF6012C. Readers
  // must sign-extend both halves.
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

DWORD GetTickCount() {
  if (const plat::host::Host* host = plat::user::CurrentHost()) return host->Now();
  using namespace std::chrono;
  // Cut to 32 bits, so it wraps after about 49.7 days; compare times by unsigned subtraction.
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
