// The connection to the accessibility bus and the events sent on it.
#include <poll.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "a11y/accessibility.h"
#include "a11y/atspi.h"
#include "a11y/bus_objects.h"
#include "a11y/notice.h"
#include "a11y/sd_bus_library.h"
#include "a11y/window_view.h"
#include "base/text.h"
#include "user/key_filter.h"
#include "user/window_observer.h"
#include "win/user.h"

namespace plat::a11y {

namespace {

using user::WindowChange;

// Where sd-bus finds the session bus: the address in the environment, else
// the socket in the user's runtime directory. Asking sd-bus pages in half a
// megabyte of it, so a desktop plainly without a session bus is not asked.
bool SessionBusMayExist() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

std::uint64_t Clock() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

struct BusCloser {
  void operator()(sd_bus* bus) const { Sd().sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;

// What sd-bus could not write at once (the socket was full) waits in its
// queue and goes only when the connection is processed: the loop must then
// wake when the socket takes output again, not at the next message in.
bool HoldsOutput(sd_bus* bus) {
  const int events = bus ? Sd().sd_bus_get_events(bus) : 0;
  return events > 0 && (events & POLLOUT) != 0;
}

// The registry's device event controller, which hands a key to the readers
// listening for keys (a screen reader's commands) and says whether one kept it.
constexpr char kRegistryDec[] = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr char kDecInterface[] = "org.a11y.atspi.DeviceEventController";
// How long a key waits for the registry's answer; a registry that has not
// answered in time is not asked again for a while, so that a hung one costs
// the user one late key, not every key.
constexpr std::uint64_t kKeyAnswerUsec = 1'000'000;
constexpr std::uint32_t kKeyPauseAfterSilenceMs = 5'000;

class Bridge final : public Accessibility, private user::WindowObserver, private user::KeyFilter {
 public:
  explicit Bridge(host::Host& host) : host_(host) {}
  ~Bridge() override { Stop(); }

  bool Begin();

 private:
  // The session bus is asked once for the accessibility bus's address.
  static int OnAddress(sd_bus_message* reply, void* self, sd_bus_error*);
  // Our unique name is known once the bus answers a first call.
  static int OnConnected(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnEmbedded(sd_bus_message* reply, void* self, sd_bus_error*);

  bool OpenAccessibilityBus(const char* address);
  void ServeSession();
  void ServeBus();
  void Stop();

  void WindowChanged(HWND hwnd, WindowChange change) override;
  bool Consumes(const host::Event& key) override;
  static int OnKeyAnswer(sd_bus_message* reply, void* self, sd_bus_error*);
  void Announce(HWND hwnd, WindowChange change);
  void AnnounceCurrent();
  void LabelTextChanged(HWND hwnd);

  // One event: detail, two numbers and a value, as AT-SPI events carry them.
  template <class... Value>
  void Emit(HWND source, const char* interface, const char* member, const char* detail, int detail1, int detail2,
            const char* valueType, Value... value) {
    EmitFrom(PathOf(source).c_str(), interface, member, detail, detail1, detail2, valueType, value...);
  }
  template <class... Value>
  void EmitFrom(const char* path, const char* interface, const char* member, const char* detail, int detail1,
                int detail2, const char* valueType, Value... value);
  void EmitState(HWND hwnd, const char* state, bool on);
  void EmitChildrenChanged(HWND child, bool added, int index);

  host::Host& host_;
  BusPtr session_;
  BusPtr bus_;
  int sessionFd_ = -1;
  int busFd_ = -1;
  bool sessionDone_ = false;
  bool failed_ = false;
  bool embedded_ = false;
  bool observing_ = false;
  // Inside sd_bus_process on the accessibility bus.
  bool dispatching_ = false;
  // The registry's answer to the key being asked about: -1 while none.
  int keyAnswer_ = -1;
  std::uint32_t keysPausedUntil_ = 0;
  bool keysPaused_ = false;
  Exported exported_;
  Notice notice_;
  // The last text of each label, for the reader to hear what was replaced.
  std::unordered_map<HWND, std::wstring> labelTexts_;
};

bool Bridge::Begin() {
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  const bool direct = address && *address;
  if (!direct && !SessionBusMayExist()) return false;
  if (!LoadSdBus()) return false;
  user::SetWindowObserver(this);
  user::SetKeyFilter(this);
  observing_ = true;
  if (direct) return OpenAccessibilityBus(address);
  sd_bus* session = nullptr;
  if (Sd().sd_bus_open_user(&session) < 0) return false;
  session_.reset(session);
  if (Sd().sd_bus_call_method_async(session, nullptr, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    &Bridge::OnAddress, this, "") < 0) {
    return false;
  }
  sessionFd_ = Sd().sd_bus_get_fd(session);
  if (sessionFd_ < 0) return false;
  host_.Watch(sessionFd_, [this] { ServeSession(); }, [this] { return HoldsOutput(session_.get()); });
  return true;
}

int Bridge::OnAddress(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* self = static_cast<Bridge*>(data);
  self->sessionDone_ = true;
  const char* address = nullptr;
  if (Sd().sd_bus_message_is_method_error(reply, nullptr) || Sd().sd_bus_message_read(reply, "s", &address) < 0 ||
      !*address || !self->OpenAccessibilityBus(address)) {
    self->failed_ = true;
  }
  return 0;
}

bool Bridge::OpenAccessibilityBus(const char* address) {
  sd_bus* bus = nullptr;
  if (Sd().sd_bus_new(&bus) < 0) return false;
  bus_.reset(bus);
  if (Sd().sd_bus_set_address(bus, address) < 0 || Sd().sd_bus_set_bus_client(bus, 1) < 0 ||
      Sd().sd_bus_start(bus) < 0 || ExportObjects(bus, &exported_) < 0 || ExportNotice(bus, &notice_) < 0 ||
      Sd().sd_bus_call_method_async(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "GetId", &Bridge::OnConnected, this, "") < 0) {
    return false;
  }
  busFd_ = Sd().sd_bus_get_fd(bus);
  if (busFd_ < 0) return false;
  host_.Watch(busFd_, [this] { ServeBus(); }, [this] { return HoldsOutput(bus_.get()); });
  return true;
}

int Bridge::OnConnected(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* self = static_cast<Bridge*>(data);
  const char* name = nullptr;
  if (Sd().sd_bus_message_is_method_error(reply, nullptr) || Sd().sd_bus_get_unique_name(self->bus_.get(), &name) < 0 ||
      Sd().sd_bus_call_method_async(self->bus_.get(), nullptr, kRegistry, kRootPath, kSocket, "Embed",
                                    &Bridge::OnEmbedded, self, "(so)", name, kRootPath) < 0) {
    self->failed_ = true;
  }
  return 0;
}

int Bridge::OnEmbedded(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* self = static_cast<Bridge*>(data);
  const char* name = nullptr;
  const char* path = nullptr;
  if (Sd().sd_bus_message_is_method_error(reply, nullptr) ||
      Sd().sd_bus_message_read(reply, "(so)", &name, &path) < 0) {
    self->failed_ = true;
    return 0;
  }
  self->exported_.desktopName = name;
  self->exported_.desktopPath = path;
  self->embedded_ = true;
  self->AnnounceCurrent();
  return 0;
}

// The window may have been activated and focused before the registry knew
// the program: a reader then hears of it now, as if it happened now.
void Bridge::AnnounceCurrent() {
  if (const HWND active = GetActiveWindow(); active && IsWindowVisible(active)) {
    Announce(active, WindowChange::Activated);
  }
  if (const HWND focus = GetFocus()) Announce(focus, WindowChange::Focused);
}

// A connection is closed only here, after sd_bus_process has returned.
void Bridge::ServeSession() {
  int r = 0;
  while (session_ && !sessionDone_ && (r = Sd().sd_bus_process(session_.get(), nullptr)) > 0) {
  }
  if (session_ && (sessionDone_ || r < 0 || !Sd().sd_bus_is_open(session_.get()))) {
    host_.Unwatch(sessionFd_);
    sessionFd_ = -1;
    session_.reset();
    if (!sessionDone_) failed_ = true;
  }
  if (failed_) Stop();
}

// What readers asked of the program runs once sd_bus_process has returned,
// its replies sent: a handler that pumps messages may then serve the bus
// again, which it could not from inside sd_bus_process.
void Bridge::ServeBus() {
  if (dispatching_) return;
  int r = 0;
  dispatching_ = true;
  while (bus_ && !failed_ && (r = Sd().sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  dispatching_ = false;
  if (r < 0 || failed_ || (bus_ && !Sd().sd_bus_is_open(bus_.get()))) {
    Stop();
    return;
  }
  RunReaderRequests(exported_);
}

void Bridge::Stop() {
  if (observing_) {
    user::SetWindowObserver(nullptr);
    user::SetKeyFilter(nullptr);
  }
  observing_ = false;
  embedded_ = false;
  labelTexts_.clear();
  if (busFd_ >= 0) host_.Unwatch(busFd_);
  busFd_ = -1;
  bus_.reset();
  if (sessionFd_ >= 0) host_.Unwatch(sessionFd_);
  sessionFd_ = -1;
  session_.reset();
}

// A key goes to the registry before the window system acts on it, as
// toolkits hand theirs: the device event as the registry reads it (type,
// keysym, 16-bit key code and modifiers, time, text, whether it is text; its
// introspection data shows the code and modifiers as 32-bit, which it
// refuses). While the answer is
// awaited the bus is served, for the reader deciding may ask the program
// about its windows; whatever it asks that changes the program's state is
// made after the answer.
bool Bridge::Consumes(const host::Event& key) {
  if (!embedded_ || !bus_ || dispatching_ || key.keysym == 0) return false;
  if (keysPaused_ && static_cast<std::int32_t>(host_.Now() - keysPausedUntil_) < 0) return false;
  keysPaused_ = false;
  char text[64] = {};
  const bool isText = xkb_keysym_to_utf8(key.keysym, text, sizeof text) > 1 &&
                      static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F;
  if (!isText) xkb_keysym_get_name(key.keysym, text, sizeof text);
  const std::uint32_t type = key.kind == host::EventKind::KeyDown ? 0 : 1;
  sd_bus_slot* slot = nullptr;
  keyAnswer_ = -1;
  if (Sd().sd_bus_call_method_async(bus_.get(), &slot, kRegistry, kRegistryDec, kDecInterface, "NotifyListenersSync",
                                    &Bridge::OnKeyAnswer, this, "(uinnisb)", type,
                                    static_cast<std::int32_t>(key.keysym), static_cast<std::int16_t>(key.keycode),
                                    static_cast<std::int16_t>(key.modifiers & 0xFFFF),
                                    static_cast<std::int32_t>(key.time), text, isText ? 1 : 0) < 0) {
    return false;
  }
  const std::uint64_t start = Clock();
  int r = 0;
  dispatching_ = true;
  while (bus_ && keyAnswer_ < 0 && r >= 0) {
    r = Sd().sd_bus_process(bus_.get(), nullptr);
    if (r != 0) continue;
    const std::uint64_t waited = Clock() - start;
    if (waited >= kKeyAnswerUsec) break;
    r = Sd().sd_bus_wait(bus_.get(), kKeyAnswerUsec - waited);
  }
  // What came in behind the answer is served now: the descriptor may not
  // wake the loop for messages already read.
  while (bus_ && r >= 0 && (r = Sd().sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  dispatching_ = false;
  Sd().sd_bus_slot_unref(slot);
  const bool consumed = keyAnswer_ > 0;
  if (keyAnswer_ < 0 && r >= 0) {
    keysPaused_ = true;
    keysPausedUntil_ = host_.Now() + kKeyPauseAfterSilenceMs;
  }
  keyAnswer_ = -1;
  if (r < 0 || !bus_ || !Sd().sd_bus_is_open(bus_.get())) {
    Stop();
    return consumed;
  }
  RunReaderRequests(exported_);
  return consumed;
}

int Bridge::OnKeyAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* self = static_cast<Bridge*>(data);
  int consumed = 0;
  if (Sd().sd_bus_message_is_method_error(reply, nullptr) || Sd().sd_bus_message_read(reply, "b", &consumed) < 0) {
    consumed = 0;
  }
  self->keyAnswer_ = consumed ? 1 : 0;
  return 0;
}

void Bridge::WindowChanged(HWND hwnd, WindowChange change) {
  if (KindOf(hwnd) == Kind::Label) {
    if (change == WindowChange::Created) labelTexts_[hwnd] = NameOf(hwnd);
    if (change == WindowChange::Destroyed) labelTexts_.erase(hwnd);
    // Setting the title while the label is being made is no change.
    if (change == WindowChange::TextChanged && !labelTexts_.contains(hwnd)) return;
  }
  if (embedded_ && bus_ && Sd().sd_bus_is_open(bus_.get())) Announce(hwnd, change);
  if (change == WindowChange::TextChanged && labelTexts_.contains(hwnd)) labelTexts_[hwnd] = NameOf(hwnd);
}

void Bridge::Announce(HWND hwnd, WindowChange change) {
  const HWND parent = ParentOf(hwnd);
  // Windows come and go unannounced where nobody can see them.
  const bool seen = parent ? IsWindowVisible(parent) != FALSE : true;
  // A hidden top-level window has left the reader's tree (window:destroy):
  // what it and its controls lose from then on (the focus, the activation)
  // is news of objects that are gone. A reader hears where the focus went
  // from the window that gains it.
  const bool loss = change == WindowChange::Deactivated || change == WindowChange::Unfocused ||
                    change == WindowChange::Hidden || change == WindowChange::Disabled;
  if (loss && parent && !IsWindowVisible(GetAncestor(hwnd, GA_ROOT))) return;
  if (loss && !parent && change != WindowChange::Hidden && !IsWindowVisible(hwnd)) return;
  switch (change) {
    case WindowChange::Created:
      if (parent && seen) EmitChildrenChanged(hwnd, true, IndexInParent(hwnd));
      break;
    case WindowChange::Destroyed:
      if (parent && seen) EmitChildrenChanged(hwnd, false, IndexInParent(hwnd));
      break;
    case WindowChange::Shown:
    case WindowChange::Hidden: {
      const bool shown = change == WindowChange::Shown;
      if (parent) {
        EmitState(hwnd, "visible", shown);
        EmitState(hwnd, "showing", shown);
        break;
      }
      const std::string name = Utf8FromWide(NameOf(hwnd));
      if (shown) EmitChildrenChanged(hwnd, true, IndexInParent(hwnd));
      Emit(hwnd, kWindowEvents, shown ? "Create" : "Destroy", "", 0, 0, "s", name.c_str());
      if (!shown) EmitChildrenChanged(hwnd, false, IndexInParent(hwnd));
      break;
    }
    case WindowChange::Enabled:
    case WindowChange::Disabled:
      EmitState(hwnd, "enabled", change == WindowChange::Enabled);
      EmitState(hwnd, "sensitive", change == WindowChange::Enabled);
      break;
    case WindowChange::Activated:
    case WindowChange::Deactivated: {
      const bool active = change == WindowChange::Activated;
      const std::string name = Utf8FromWide(NameOf(hwnd));
      Emit(hwnd, kWindowEvents, active ? "Activate" : "Deactivate", "", 0, 0, "s", name.c_str());
      EmitState(hwnd, "active", active);
      break;
    }
    case WindowChange::Focused:
    case WindowChange::Unfocused:
      EmitState(hwnd, "focused", change == WindowChange::Focused);
      break;
    case WindowChange::TextChanged:
      if (KindOf(hwnd) == Kind::Label) {
        LabelTextChanged(hwnd);
      } else {
        const std::string name = Utf8FromWide(NameOf(hwnd));
        Emit(hwnd, kObjectEvents, "PropertyChange", "accessible-name", 0, 0, "s", name.c_str());
      }
      break;
  }
}

// The old text goes and the new one comes, as an edit of the whole text;
// a reader speaks the inserted text of a live region. Whatever the label is
// given to say appears as a notice, which a reader speaks once: also a text
// the label said before, for it is said anew.
void Bridge::LabelTextChanged(HWND hwnd) {
  const std::wstring& before = labelTexts_[hwnd];
  const std::wstring after = NameOf(hwnd);
  const std::string newText = Utf8FromWide(after);
  if (before != after) {
    if (!before.empty()) {
      const std::string oldText = Utf8FromWide(before);
      Emit(hwnd, kObjectEvents, "TextChanged", "delete", 0, static_cast<int>(before.size()), "s", oldText.c_str());
    }
    if (!after.empty()) {
      Emit(hwnd, kObjectEvents, "TextChanged", "insert", 0, static_cast<int>(after.size()), "s", newText.c_str());
    }
    Emit(hwnd, kObjectEvents, "PropertyChange", "accessible-name", 0, 0, "s", newText.c_str());
  }
  notice_.text = newText;
  if (!newText.empty()) {
    EmitFrom(kNoticeLinePath, kObjectEvents, "PropertyChange", "accessible-name", 0, 0, "s", newText.c_str());
    EmitFrom(kNoticePath, kObjectEvents, "StateChanged", "showing", 1, 0, "i", 0);
  }
}

template <class... Value>
void Bridge::EmitFrom(const char* path, const char* interface, const char* member, const char* detail, int detail1,
                      int detail2, const char* valueType, Value... value) {
  sd_bus_message* m = nullptr;
  int r = Sd().sd_bus_message_new_signal(bus_.get(), &m, path, interface, member);
  if (r >= 0) r = Sd().sd_bus_message_append(m, "sii", detail, detail1, detail2);
  if (r >= 0) r = Sd().sd_bus_message_append(m, "v", valueType, value...);
  if (r >= 0) r = Sd().sd_bus_message_append(m, "a{sv}", 0);
  // A failed send means a closed connection: the next wake-up on it turns
  // the bridge off.
  if (r >= 0) Sd().sd_bus_send(bus_.get(), m, nullptr);
  Sd().sd_bus_message_unref(m);
}

void Bridge::EmitState(HWND hwnd, const char* state, bool on) {
  Emit(hwnd, kObjectEvents, "StateChanged", state, on ? 1 : 0, 0, "i", 0);
}

void Bridge::EmitChildrenChanged(HWND child, bool added, int index) {
  const char* me = "";
  Sd().sd_bus_get_unique_name(bus_.get(), &me);
  const std::string path = PathOf(child);
  Emit(ParentOf(child), kObjectEvents, "ChildrenChanged", added ? "add" : "remove", index, 0, "(so)", me,
       path.c_str());
}

}  // namespace

std::unique_ptr<Accessibility> StartAccessibility(host::Host& host) {
  auto bridge = std::make_unique<Bridge>(host);
  if (!bridge->Begin()) return nullptr;
  return bridge;
}

}  // namespace plat::a11y
