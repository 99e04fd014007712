/*
 * Turns what a Wayland seat reports into the host's events. Capabilities makes or drops the
 * pointer and keyboard as the seat gains or loses them, and the static handlers get their Seat
 * back through the listener's data pointer. Pointer and keyboard each remember the window that an
 * enter event named, and while that is 0 nothing is delivered for them. Key events also need a
 * loaded keymap, and the compositor sends no repeats, so a held key arms a timer whose expiry the
 * wait set hands to Repeated.
 */
#include "host/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

#include "host/xkb_keys.h"

namespace plat::host::wayland {
namespace {

// False leaves `button` untouched; PointerButton then delivers nothing, though it has already
// counted the press and kept its serial.
bool ButtonOf(std::uint32_t code, MouseButton& button) {
  switch (code) {
    case BTN_LEFT: button = MouseButton::Left; return true;
    case BTN_RIGHT: button = MouseButton::Right; return true;
    case BTN_MIDDLE: button = MouseButton::Middle; return true;
    default: return false;
  }
}

// Listeners take every event of their interface; these are the ones the host has no use for.
void PointerFrame(void*, wl_pointer*) {}
// libwayland aborts when an event arrives whose handler is null, so even ignored events need a
// function.
void PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void PointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void SeatName(void*, wl_seat*, const char*) {}

}  // namespace

Seat::Seat(Owned<wl_seat> seat, Cursor& cursor, WaitSet& watched, std::function<void(Event)> deliver,
           std::function<WindowId(const wl_surface*)> windowOf,
           std::function<POINT(WindowId, double, double)> clientPoint,
           std::function<std::int32_t(WindowId)> cursorScale)
    : seat_(std::move(seat)),
      cursor_(cursor),
      deliver_(std::move(deliver)),
      windowOf_(std::move(windowOf)),
      clientPoint_(std::move(clientPoint)),
      cursorScale_(std::move(cursorScale)),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)),
      watched_(watched) {
  // libwayland keeps the pointer to the listener, not a copy, so the table must be static. It also
  // keeps `this`, so a Seat must stay at one address.
  static constexpr wl_seat_listener kSeat{&Seat::Capabilities, &SeatName};
  wl_seat_add_listener(seat_.get(), &kSeat, this);
}

// A negative descriptor means no key ever armed the timer. Otherwise it leaves the wait set before
// it is closed, so the set never holds a dead descriptor or calls back into a destroyed Seat.
Seat::~Seat() {
  if (repeatTimer_ < 0) return;
  watched_.Unwatch(repeatTimer_);
  close(repeatTimer_);
}

// Each event carries the whole set of capabilities, not a change to it. A device that is already
// there is therefore kept, and a missing bit drops it.
void Seat::Capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  auto* self = static_cast<Seat*>(data);
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (pointer && !self->pointer_) {
    static constexpr wl_pointer_listener kPointer{
        &Seat::PointerEnter, &Seat::PointerLeave,       &Seat::PointerMotion,  &Seat::PointerButton,
        &PointerAxis,        &PointerFrame,             &PointerAxisSource,    &PointerAxisStop,
        &PointerAxisDiscrete, &PointerAxisValue120};
    self->pointer_.reset(wl_seat_get_pointer(self->seat_.get()));
    wl_pointer_add_listener(self->pointer_.get(), &kPointer, self);
  } else if (!pointer) {
    self->pointer_.reset();
    self->pointerWindow_ = 0;
  }
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (keyboard && !self->keyboard_) {
    static constexpr wl_keyboard_listener kKeyboard{&Seat::Keymap, &Seat::KeyboardEnter, &Seat::KeyboardLeave,
                                                    &Seat::Key,    &Seat::Modifiers,     &Seat::RepeatInfo};
    self->keyboard_.reset(wl_seat_get_keyboard(self->seat_.get()));
    wl_keyboard_add_listener(self->keyboard_.get(), &kKeyboard, self);
  } else if (!keyboard) {
    // The timer runs apart from the keyboard object and would go on repeating the key after the
    // device is gone.
    self->Repeat(0, 0);
    self->keyboard_.reset();
    self->keyboardWindow_ = 0;
  }
}

// A cursor can be set only with the serial of the latest enter, so the one PointerEnter stored is
// used again here.
void Seat::RefreshCursor() {
  if (!pointer_ || !pointerWindow_) return;
  cursor_.SetScale(cursorScale_(pointerWindow_));
  cursor_.Apply(pointer_.get(), pointerSerial_);
}

void Seat::Deliver(EventKind kind, WindowId window) {
  Event event;
  event.kind = kind;
  event.window = window;
  deliver_(event);
}

// Wayland sends 24.8 fixed-point numbers: 2688 is 10.5. The point is mapped for `pointerWindow_`,
// which must be set before this is called.
POINT Seat::PointerAt(wl_fixed_t x, wl_fixed_t y) const {
  return clientPoint_(pointerWindow_, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void Seat::DeliverPointer(EventKind kind) {
  Event event;
  event.kind = kind;
  event.window = pointerWindow_;
  event.pt = pointerAt_;
  deliver_(event);
}

void Seat::PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y) {
  auto* self = static_cast<Seat*>(data);
  // The surface can be null when we destroyed it while the event was under way.
  self->pointerWindow_ = surface ? self->windowOf_(surface) : 0;
  if (!self->pointerWindow_) return;
  self->pointerSerial_ = serial;
  self->pointerAt_ = self->PointerAt(x, y);
  self->cursor_.SetScale(self->cursorScale_(self->pointerWindow_));
  self->cursor_.Apply(pointer, serial);
  // An enter brings a position of its own and no motion need follow, so it is reported as a move.
  self->DeliverPointer(EventKind::MouseMove);
}

void Seat::PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  auto* self = static_cast<Seat*>(data);
  // Releases while the pointer is elsewhere (or in the shell's grab for a move) never come here.
  self->buttonsHeld_ = 0;
  if (!self->pointerWindow_) return;
  // DeliverPointer reads `pointerWindow_`, so the window is cleared only afterwards.
  self->DeliverPointer(EventKind::MouseLeave);
  self->pointerWindow_ = 0;
}

void Seat::PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<Seat*>(data);
  if (!self->pointerWindow_) return;
  self->pointerAt_ = self->PointerAt(x, y);
  self->DeliverPointer(EventKind::MouseMove);
}

void Seat::PointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
                         std::uint32_t state) {
  auto* self = static_cast<Seat*>(data);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    // The count and this serial are kept for any button, whereas `inputSerial_` below changes only
    // for a press on one of our windows.
    self->pressSerial_ = serial;
    ++self->buttonsHeld_;
  } else if (self->buttonsHeld_ > 0) {
    --self->buttonsHeld_;
  }
  if (!self->pointerWindow_) return;
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) self->inputSerial_ = serial;
  Event event;
  if (!ButtonOf(button, event.button)) return;
  event.kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? EventKind::MouseDown : EventKind::MouseUp;
  event.window = self->pointerWindow_;
  event.pt = self->pointerAt_;
  self->deliver_(event);
}

// The descriptor is ours once the event arrives, so every path ends at the close. If mapping or
// compiling fails, the keymap in use stays.
void Seat::Keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
  auto* self = static_cast<Seat*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && self->xkb_ && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text ends with a NUL within `size`.
      Owned<xkb_keymap> keymap(xkb_keymap_new_from_buffer(
          self->xkb_.get(), static_cast<const char*>(text), size - 1, XKB_KEYMAP_FORMAT_TEXT_V1,
          XKB_KEYMAP_COMPILE_NO_FLAGS));
      munmap(text, size);
      if (keymap) {
        xkb_state* keyState = xkb_state_new(keymap.get());
        self->keys_.Reset(keymap.release(), keyState);
      }
    }
  }
  close(fd);
}

void Seat::KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
  auto* self = static_cast<Seat*>(data);
  self->keyboardWindow_ = surface ? self->windowOf_(surface) : 0;
  if (self->keyboardWindow_) self->Deliver(EventKind::FocusGained, self->keyboardWindow_);
}

void Seat::KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  auto* self = static_cast<Seat*>(data);
  // No key release comes once focus is gone, so repeating has to end here.
  self->Repeat(0, 0);
  if (self->keyboardWindow_) self->Deliver(EventKind::FocusLost, self->keyboardWindow_);
  self->keyboardWindow_ = 0;
}

void Seat::Key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
              std::uint32_t state) {
  auto* self = static_cast<Seat*>(data);
  // Without a keymap a key code cannot be turned into a symbol or virtual key.
  if (!self->keyboardWindow_ || !self->keys_.Ready()) return;
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) self->inputSerial_ = serial;
  // xkb numbers keys from the evdev codes shifted by 8, as X11 does.
  const xkb_keycode_t code = key + 8;
  Event event;
  event.kind = state == WL_KEYBOARD_KEY_STATE_PRESSED ? EventKind::KeyDown : EventKind::KeyUp;
  event.window = self->keyboardWindow_;
  event.vk = self->keys_.VirtualKey(code);
  event.keysym = self->keys_.Keysym(code);
  event.keycode = code;
  event.modifiers = self->keys_.CoreModifiers();
  // The latest repeating key takes over: with A held and then B, releasing A leaves B repeating,
  // and releasing B stops it. Pressing a key that does not repeat leaves the timer alone. A
  // repeating key without a virtual key passes 0, which stops the repeat.
  if (event.kind == EventKind::KeyDown && self->keys_.Repeats(code)) {
    self->Repeat(key, event.vk);
  } else if (key == self->repeatKey_) {
    self->Repeat(0, 0);
  }
  if (event.vk) self->deliver_(event);
}

// A running timer keeps its old pace; the new values count from the next call of Repeat. A rate of
// 0 turns repeating off.
void Seat::RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  auto* self = static_cast<Seat*>(data);
  self->repeatRate_ = rate;
  self->repeatDelay_ = delay;
}

void Seat::Repeat(std::uint32_t key, UINT vk) {
  repeatKey_ = vk ? key : 0;
  repeatVk_ = vk;
  if (repeatTimer_ < 0) {
    // Stopping needs no timer if none was made, so one is created only for the first key that
    // repeats.
    if (!vk || repeatRate_ <= 0) return;
    repeatTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (repeatTimer_ < 0) return;
    watched_.Watch(repeatTimer_, [this] { Repeated(); });
  }
  // Splits milliseconds into seconds and nanoseconds: 1500 gives 1 s and 500000000 ns.
  const auto spec = [](std::int32_t ms) { return timespec{ms / 1000, static_cast<long>(ms % 1000) * 1000000}; };
  itimerspec timer{};
  if (vk && repeatRate_ > 0) {
    // A first expiry of zero would disarm the timer, so a delay of 0 becomes 1 ms. At 25 repeats a
    // second the interval is 1000 / 25 = 40 ms; a rate above 1000 would divide to 0 and fire just
    // once, hence the lower bound.
    timer.it_value = spec(std::max(repeatDelay_, 1));
    timer.it_interval = spec(std::max(1000 / repeatRate_, 1));
  }
  // With `timer` left all zero this disarms it, which is how a repeat stops.
  timerfd_settime(repeatTimer_, 0, &timer, nullptr);
}

void Seat::Repeated() {
  std::uint64_t expirations = 0;
  // Reading clears the expirations, without which the descriptor would stay readable. The read
  // fails without blocking if the timer was set again in the meantime.
  if (read(repeatTimer_, &expirations, sizeof expirations) != sizeof expirations) return;
  if (!repeatVk_ || !keyboardWindow_) return;
  Event event;
  event.kind = EventKind::KeyDown;
  event.window = keyboardWindow_;
  event.vk = repeatVk_;
  // The symbol and modifiers are asked for anew at each repeat, while the virtual key stays the
  // one from the press. `repeatKey_` holds the evdev code, hence the 8.
  event.keysym = keys_.Keysym(repeatKey_ + 8);
  event.keycode = repeatKey_ + 8;
  event.modifiers = keys_.CoreModifiers();
  event.repeat = true;
  // A program that was busy gets one repeat, not a burst of the ones it missed.
  deliver_(event);
}

// Delivers nothing itself; the new state shows in the next key event or repeat.
void Seat::Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                     std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<Seat*>(data);
  self->keys_.UpdateMask(depressed, latched, locked, group);
}

}  // namespace plat::host::wayland
