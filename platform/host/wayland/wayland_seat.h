// The seat's pointer and keyboard, turned into the host's events.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <functional>

#include "host/wait_set.h"
#include "host/event_queue.h"
#include "host/wayland/wayland_cursor.h"
#include "host/wayland/wayland_objects.h"
#include "host/xkb_keys.h"

namespace plat::host::wayland {

class Seat {
 public:
  // `windowOf` names the window of one of our surfaces (0 for another
  // surface); `clientPoint` maps a point of a window's surface to its client
  // area; `cursorScale` gives the whole-number scale of the outputs a window
  // is on, for the cursor over it. Held keys repeat from a timer that
  // `watched` serves.
  Seat(Owned<wl_seat> seat, Cursor& cursor, WaitSet& watched, std::function<void(Event)> deliver,
       std::function<WindowId(const wl_surface*)> windowOf,
       std::function<POINT(WindowId, double, double)> clientPoint,
       std::function<std::int32_t(WindowId)> cursorScale);
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;
  ~Seat();

  // Shows the cursor chosen now if the pointer is over one of our windows,
  // at the scale of the outputs that window is on.
  void RefreshCursor();
  // The serial of the last press of a button or key on our windows, which a
  // popup's grab must name; 0 before any.
  std::uint32_t InputSerial() const { return inputSerial_; }
  wl_seat* Get() const { return seat_.get(); }
  // The serial of the press of the pointer button still held, which the
  // shell asks for to move a window or show its menu; 0 when none is held.
  std::uint32_t HeldPressSerial() const { return buttonsHeld_ > 0 ? pressSerial_ : 0; }

 private:
  static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities);

  static void PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                           wl_fixed_t y);
  static void PointerLeave(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface);
  static void PointerMotion(void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void PointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                            std::uint32_t state);

  static void Keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size);
  static void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface, wl_array* keys);
  static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface);
  static void Key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
                  std::uint32_t state);
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

  static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay);
  // Repeats `vk` while its key is held; 0 stops repeating.
  void Repeat(std::uint32_t key, UINT vk);
  void Repeated();

  void Deliver(EventKind kind, WindowId window);
  // The point of the window under the pointer at surface point (x, y).
  POINT PointerAt(wl_fixed_t x, wl_fixed_t y) const;
  void DeliverPointer(EventKind kind);

  Owned<wl_seat> seat_;
  Cursor& cursor_;
  std::function<void(Event)> deliver_;
  std::function<WindowId(const wl_surface*)> windowOf_;
  std::function<POINT(WindowId, double, double)> clientPoint_;
  std::function<std::int32_t(WindowId)> cursorScale_;
  std::uint32_t inputSerial_ = 0;

  Owned<wl_pointer> pointer_;
  WindowId pointerWindow_ = 0;
  std::uint32_t pointerSerial_ = 0;
  POINT pointerAt_{};
  std::uint32_t pressSerial_ = 0;
  int buttonsHeld_ = 0;

  Owned<wl_keyboard> keyboard_;
  WindowId keyboardWindow_ = 0;
  Owned<xkb_context> xkb_;
  XkbKeyboard keys_;

  WaitSet& watched_;
  int repeatTimer_ = -1;
  std::int32_t repeatRate_ = 25, repeatDelay_ = 600;  // per second, milliseconds
  std::uint32_t repeatKey_ = 0;
  UINT repeatVk_ = 0;
};

}  // namespace plat::host::wayland
