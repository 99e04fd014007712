// The pointer: its position, its cursor, leave tracking; and the key state.
#include "gdi/window_system.h"
#include "user/window_system.h"
#include "win/user.h"

using plat::user::WindowSystem;

namespace plat::user {

namespace {

// The desktop's cursor for a system cursor ordinal (IDC_*).
host::SystemCursor HostCursorFor(WORD id) {
  // Only these ordinals have a counterpart of their own; any other system cursor shows as the
  // arrow.
  switch (id) {
    case 32649:  // IDC_HAND
      return host::SystemCursor::Hand;
    case 32513:  // IDC_IBEAM
      return host::SystemCursor::IBeam;
    case 32514:  // IDC_WAIT
      return host::SystemCursor::Wait;
    case 32515:  // IDC_CROSS
      return host::SystemCursor::Cross;
    case 32648:  // IDC_NO
      return host::SystemCursor::No;
    default:
      return host::SystemCursor::Arrow;
  }
}

}  // namespace

}  // namespace plat::user

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = WindowSystem::Get().mouse.screen;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystem& ws = WindowSystem::Get();
  const HCURSOR old = ws.mouse.cursor;
  if (cursor == old) return old;
  ws.mouse.cursor = cursor;
  // The new cursor is already recorded, so GetCursor reports it even without a host. A null cursor
  // is recorded too, but the shape on screen stays as it was.
  if (!ws.host || !cursor) return old;
  const auto shape = plat::gdi::CursorShapeOf(cursor);
  if (!shape) return old;
  // A zero system id marks a cursor that brings its own image and hot spot.
  if (!shape->systemId) {
    ws.host->SetImageCursor(shape->image, shape->hotSpot);
  } else {
    ws.host->SetSystemCursor(plat::user::HostCursorFor(shape->systemId));
  }
  return old;
}

HCURSOR GetCursor() { return WindowSystem::Get().mouse.cursor; }

// Only leave notifications are offered: hover notifications need timers,
// which this window system does not have.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  WindowSystem& ws = WindowSystem::Get();
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (track->dwFlags & TME_QUERY) {
    *track = {sizeof(TRACKMOUSEEVENT), ws.mouse.trackLeave ? static_cast<DWORD>(TME_LEAVE) : 0u,
              ws.mouse.trackLeave, 0};
    return TRUE;
  }
  if (track->dwFlags & TME_HOVER) return FALSE;
  if (!(track->dwFlags & TME_LEAVE) || !IsWindow(track->hwndTrack)) return FALSE;
  if (track->dwFlags & TME_CANCEL) {
    // Cancelling for a window that is not the tracked one leaves the other window's request in
    // place.
    if (ws.mouse.trackLeave == track->hwndTrack) ws.mouse.trackLeave = nullptr;
    return TRUE;
  }
  // The pointer is already elsewhere, so the notification is posted at once instead of being
  // armed.
  if (ws.mouse.over != track->hwndTrack) {
    PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  // There is one slot: a new request replaces that of any other window.
  ws.mouse.trackLeave = track->hwndTrack;
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

SHORT GetKeyState(int virtualKey) {
  const BYTE state = WindowSystem::Get().keys[static_cast<unsigned>(virtualKey) & 0xFF];
  // Bit 0x80 (down) moves to the sign bit, so callers can test for a negative value; bit 0x01
  // (toggled) stays. A stored 0x81 gives 0x8001.
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  // Reads the same key table as GetKeyState, without the toggle bit: 0x8001 becomes 0x8000.
  return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}
