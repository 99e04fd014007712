/*
 * Answers a reader's calls about the program and its windows. No object is kept per window: the
 * path carries the window's handle, a find callback decides whether that path has the interface
 * asked for, and the handler turns the path back into the window and reads its state at that
 * moment. ExportObjects ties tables, find callbacks and the shared Exported to the bus. Two
 * requests outlast their call: a focus move waits in Exported until RunReaderRequests, and a click
 * waits in the message queue. Positions cross the bus in device pixels, while the window system
 * works in logical ones.
 */
#include "a11y/bus_objects.h"


#include <algorithm>
#include <charconv>
#include <utility>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "a11y/atspi.h"
#include "a11y/sd_bus_library.h"
#include "a11y/text_units.h"
#include "a11y/window_view.h"
#include "base/scale_factor.h"
#include "base/text.h"
#include "user/queue_inspection.h"
#include "win/messages.h"
#include "win/user.h"

namespace plat::a11y {

namespace {

constexpr char kToolkitName[] = "spinora-platform";
constexpr char kToolkitVersion[] = "1.0";
constexpr char kAtspiVersion[] = "2.1";

// Written through the Id property by the other side of the bus and only handed back by IdProperty;
// nothing else here depends on it.
int g_applicationId = 0;

// A window's path is its handle's number under the object prefix.
HWND WindowOfPath(std::string_view path) {
  const std::string_view prefix = kObjectPrefix;
  // At least one character must follow the slash, so the bare prefix and the prefix with a lone
  // slash name no window.
  if (path.size() <= prefix.size() + 1 || !path.starts_with(prefix) || path[prefix.size()] != '/') return nullptr;
  const std::string_view digits = path.substr(prefix.size() + 1);
  std::uintptr_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole rest of the path must be one decimal number: "12x" stops early, "root" has no digits
  // and a number too large for a pointer reports an error, so all three give null, as does 0.
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0) return nullptr;
  const HWND hwnd = reinterpret_cast<HWND>(value);
  // A reader may hold on to a path after its window is destroyed, so the handle is checked on each
  // call before anything uses it.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

bool IsRootPath(std::string_view path) { return path == kRootPath; }

// Null means the root object here. Handlers of Component, Action and Text can count on a window,
// because their find callbacks have already turned away a path that names none.
HWND Target(sd_bus_message* m) { return WindowOfPath(Sd().sd_bus_message_get_path(m)); }

std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }

const char* UniqueName(sd_bus* bus) {
  const char* name = "";
  Sd().sd_bus_get_unique_name(bus, &name);
  return name;
}

// A null window gives the root path through PathOf. ParentProperty and GetApplication rely on
// this: a top-level window has no parent window, so its parent on the bus is the application.
int AppendReference(sd_bus_message* m, HWND hwnd) {
  return Sd().sd_bus_message_append(m, "(so)", UniqueName(Sd().sd_bus_message_get_bus(m)), PathOf(hwnd).c_str());
}

// The protocol's way to say "no object". AppendReference with a null window would not do, as that
// names the application.
int AppendNull(sd_bus_message* m) {
  return Sd().sd_bus_message_append(m, "(so)", UniqueName(Sd().sd_bus_message_get_bus(m)), kNullPath);
}

// Replies with one value; `append` fills the reply.
template <class Append>
int Reply(sd_bus_message* call, Append append) {
  // Starts as null so that the unref below has nothing to release if the reply cannot be made.
  // Each step runs only if the one before it succeeded, and a negative result goes back to sd-bus,
  // which answers the caller with an error.
  sd_bus_message* reply = nullptr;
  int r = Sd().sd_bus_message_new_method_return(call, &reply);
  if (r >= 0) r = append(reply);
  if (r >= 0) r = Sd().sd_bus_send(nullptr, reply, nullptr);
  Sd().sd_bus_message_unref(reply);
  return r;
}

// Null stands for the application, whose children are the top-level windows. This lets the child
// count, the child list and the lookup by index treat the root like any other object.
std::vector<HWND> ChildrenOfObject(HWND hwnd) { return hwnd ? ChildrenOf(hwnd) : TopLevelChildren(); }

// --- finding objects -------------------------------------------------------

int FindAny(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  // By sd-bus's rule 0 means that the path has no such object and 1 that it has. What is found is
  // the same userdata for every path, so handlers get the window from the path and not from this
  // pointer.
  if (!IsRootPath(path) && !WindowOfPath(path)) return 0;
  *found = userdata;
  return 1;
}

int FindRoot(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  if (!IsRootPath(path)) return 0;
  *found = userdata;
  return 1;
}

int FindWindow(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  if (!WindowOfPath(path)) return 0;
  *found = userdata;
  return 1;
}

// The kind is a template argument because sd-bus takes a plain function pointer and the userdata
// is already used for Exported. With it a label's path has no Action interface and a button's path
// no Text interface.
template <Kind kind>
int FindKind(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  const HWND hwnd = WindowOfPath(path);
  if (!hwnd || KindOf(hwnd) != kind) return 0;
  *found = userdata;
  return 1;
}

// --- Accessible ------------------------------------------------------------

int NameProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  const HWND hwnd = WindowOfPath(path);
  // The converted string is a temporary that lives until the end of this full expression, long
  // enough for the append to copy it. Keeping its c_str() in a variable first would leave a
  // dangling pointer.
  return Sd().sd_bus_message_append(reply, "s", hwnd ? Utf8(NameOf(hwnd)).c_str() : "spinora");
}

int EmptyString(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", "");
}

int ParentProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  // The application's parent is the desktop object, whose name and path Bridge::OnEmbedded stored
  // from the registry's answer. It belongs to another connection, so AppendReference, which puts
  // in our own bus name, cannot be used.
  if (IsRootPath(path)) {
    const auto* exported = static_cast<const Exported*>(userdata);
    return Sd().sd_bus_message_append(reply, "(so)", exported->desktopName.c_str(), exported->desktopPath.c_str());
  }
  return AppendReference(reply, ParentOf(WindowOfPath(path)));
}

int ChildCountProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*,
                       sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", static_cast<int>(ChildrenOfObject(WindowOfPath(path)).size()));
}

int LocaleProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is set and not empty wins, in the order POSIX gives for messages.
    // With LC_ALL empty, LC_MESSAGES de_DE.UTF-8 and LANG en_US.UTF-8 the answer is de_DE.UTF-8;
    // the test of locale keeps LANG from replacing it.
    if (const char* value = std::getenv(name); value && *value && !locale) locale = value;
  }
  return Sd().sd_bus_message_append(reply, "s", locale ? locale : "C");
}

int AccessibleIdProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*,
                         sd_bus_error*) {
  const HWND hwnd = WindowOfPath(path);
  // Only a child window has a control id, so a top-level window is not asked for one. An id of 0
  // counts as none and is sent as an empty string.
  const int id = hwnd && ParentOf(hwnd) ? GetDlgCtrlID(hwnd) : 0;
  return Sd().sd_bus_message_append(reply, "s", id ? std::to_string(id).c_str() : "");
}

int GetChildAtIndex(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  const std::vector<HWND> children = ChildrenOfObject(Target(m));
  return Reply(m, [&](sd_bus_message* reply) {
    // An index out of range is answered with the null object and not with an error. With three
    // children, 0 to 2 give a child, while -1 and 3 give null. The sign is tested before the cast
    // to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(children.size())) return AppendNull(reply);
    return AppendReference(reply, children[static_cast<std::size_t>(index)]);
  });
}

int GetChildren(sd_bus_message* m, void*, sd_bus_error*) {
  const std::vector<HWND> children = ChildrenOfObject(Target(m));
  return Reply(m, [&](sd_bus_message* reply) {
    int r = Sd().sd_bus_message_open_container(reply, 'a', "(so)");
    // The loop ends at the first append that fails, and the container is closed only when all went
    // in, so the first error is the one returned.
    for (std::size_t i = 0; r >= 0 && i < children.size(); ++i) r = AppendReference(reply, children[i]);
    return r < 0 ? r : Sd().sd_bus_message_close_container(reply);
  });
}

int GetIndexInParent(sd_bus_message* m, void*, sd_bus_error*) {
  const HWND hwnd = Target(m);
  return Sd().sd_bus_reply_method_return(m, "i", hwnd ? IndexInParent(hwnd) : -1);
}

int GetRelationSet(sd_bus_message* m, void*, sd_bus_error*) {
  return Reply(m, [](sd_bus_message* reply) {
    // Even an empty list must be opened and closed, or the reply would not match the signature in
    // the table. The element type is given without the array's own leading "a".
    int r = Sd().sd_bus_message_open_container(reply, 'a', "(ua(so))");
    return r < 0 ? r : Sd().sd_bus_message_close_container(reply);
  });
}

Role RoleOfObject(HWND hwnd) { return hwnd ? RoleOf(hwnd) : Role::Application; }

int GetRole(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(RoleOfObject(Target(m))));
}

int GetRoleName(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "s", RoleName(RoleOfObject(Target(m))));
}

int GetState(sd_bus_message* m, void*, sd_bus_error*) {
  const HWND hwnd = Target(m);
  const StateSet states = hwnd ? StatesOf(hwnd) : StateSet{};
  return Reply(m, [&](sd_bus_message* reply) {
    // The 2 is the array's length, which sd-bus takes before the elements. The arguments are
    // variadic, so the compiler does not check that the count and the values agree.
    return Sd().sd_bus_message_append(reply, "au", 2, states.words[0], states.words[1]);
  });
}

// A label is a polite live region: a screen reader speaks its new text when
// the user is idle, without moving the focus.
int GetAttributes(sd_bus_message* m, void*, sd_bus_error*) {
  const HWND hwnd = Target(m);
  return Reply(m, [&](sd_bus_message* reply) {
    if (hwnd && KindOf(hwnd) == Kind::Label) {
      return Sd().sd_bus_message_append(reply, "a{ss}", 2, "container-live", "polite", "live", "polite");
    }
    return Sd().sd_bus_message_append(reply, "a{ss}", 0);
  });
}

int GetApplication(sd_bus_message* m, void*, sd_bus_error*) {
  return Reply(m, [](sd_bus_message* reply) { return AppendReference(reply, nullptr); });
}

int GetInterfaces(sd_bus_message* m, void*, sd_bus_error*) {
  const HWND hwnd = Target(m);
  // This list has to agree with the find callbacks given in ExportObjects. An interface named here
  // but refused there fails when a reader calls it, and one served there but not named here goes
  // unnoticed by readers that ask first.
  std::vector<const char*> names{kAccessible};
  if (!hwnd) {
    names.push_back(kApplication);
  } else {
    names.push_back(kComponent);
    if (KindOf(hwnd) == Kind::Button) names.push_back(kAction);
    if (KindOf(hwnd) == Kind::Label) names.push_back(kText);
  }
  return Reply(m, [&](sd_bus_message* reply) {
    int r = Sd().sd_bus_message_open_container(reply, 'a', "s");
    for (std::size_t i = 0; r >= 0 && i < names.size(); ++i) r = Sd().sd_bus_message_append(reply, "s", names[i]);
    return r < 0 ? r : Sd().sd_bus_message_close_container(reply);
  });
}

// sd-bus keeps a pointer to the table and not a copy, so it must live as long as the bus does;
// static storage sees to that. The signature strings are the contract with the handlers: what a
// handler reads or appends must match its row, and the compiler checks neither.
const sd_bus_vtable kAccessibleTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", NameProperty, 0, 0),
    SD_BUS_PROPERTY("Description", "s", EmptyString, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", ParentProperty, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", ChildCountProperty, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", LocaleProperty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", AccessibleIdProperty, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, 0),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetState", "", "au", GetState, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, 0),
    SD_BUS_VTABLE_END,
};

// --- Application -----------------------------------------------------------

int ToolkitNameProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                        sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", kToolkitName);
}

int VersionProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", kToolkitVersion);
}

int AtspiVersionProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                         sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", kAtspiVersion);
}

int IdProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", g_applicationId);
}

int SetIdProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*, sd_bus_error*) {
  return Sd().sd_bus_message_read(value, "i", &g_applicationId);
}

int GetLocale(sd_bus_message* m, void*, sd_bus_error*) {
  std::uint32_t category = 0;
  if (const int r = Sd().sd_bus_message_read(m, "u", &category); r < 0) return r;
  const char* lang = std::getenv("LANG");
  return Sd().sd_bus_reply_method_return(m, "s", lang && *lang ? lang : "C");
}

// Clients talk to the application over the accessibility bus only.
int GetApplicationBusAddress(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "s", "");
}

// The constant flag tells clients that they may keep the value after one read. Id goes without it,
// since it can be written.
const sd_bus_vtable kApplicationTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", ToolkitNameProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Version", "s", VersionProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AtspiVersion", "s", AtspiVersionProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", IdProperty, SetIdProperty, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, 0),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetApplicationBusAddress, 0),
    SD_BUS_VTABLE_END,
};

// --- Component -------------------------------------------------------------

// The window system's logical pixels are drawn at the device scale of each
// top-level window; a reader deals in the desktop's pixels.
ScaleFactor ScaleOf(HWND hwnd) { return ScaleFactor::FromQuarters(static_cast<int>(GetDpiForWindow(hwnd) / 24)); }

// Converts the four edges and not a width and a height, so windows that share an edge still share
// it after rounding. GetDpiForWindow over 24 gives the scale in quarters: 144 DPI is 6 quarters,
// or 1.5, and logical edges 100 and 300 become 150 and 450.
RECT ScreenRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  const ScaleFactor scale = ScaleOf(hwnd);
  auto device = [&](LONG e) { return static_cast<LONG>(scale.ToDevice(e)); };
  return {device(r.left), device(r.top), device(r.right), device(r.bottom)};
}

// Points from the bus are any 32-bit values: they are measured in 64 bits
// and a point beyond the window system's range is held at its edge, where
// no window is.
struct WidePoint {
  std::int64_t x, y;
};

// The clamp comes before the cast because a plain narrowing to a 32-bit LONG would wrap:
// 4294967396 would turn into 100 and might hit a real window, whereas here it becomes 2147483647.
LONG Saturated(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

// The way back from ScreenRectOf, with the same window's scale: at 1.5 the device point 150, 60 is
// the logical point 100, 40. ChildAtPoint needs it because windows are placed in logical pixels.
POINT LogicalPoint(HWND hwnd, WidePoint device) {
  const ScaleFactor scale = ScaleOf(hwnd);
  return {Saturated(scale.ToLogical(device.x)), Saturated(scale.ToLogical(device.y))};
}

// The screen position, in device pixels, that a reader's coordinates are counted from. Screen
// coordinates, an unknown kind and the parent of a top-level window all leave base null and so
// count from 0, 0.
POINT OriginOf(HWND hwnd, std::uint32_t coordType) {
  HWND base = nullptr;
  if (coordType == static_cast<std::uint32_t>(CoordType::Window)) base = GetAncestor(hwnd, GA_ROOT);
  if (coordType == static_cast<std::uint32_t>(CoordType::Parent)) base = ParentOf(hwnd);
  if (!base) return {};
  const RECT r = ScreenRectOf(base);
  return {r.left, r.top};
}

// Both rectangles are in device pixels before they are subtracted. A button at 250, 160 in a
// window at 200, 100 has the window coordinates 50, 60; a top-level window is its own root and so
// starts at 0, 0.
RECT ExtentsOf(HWND hwnd, std::uint32_t coordType) {
  RECT r = ScreenRectOf(hwnd);
  const POINT origin = OriginOf(hwnd, coordType);
  return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

WidePoint ToScreen(HWND hwnd, int x, int y, std::uint32_t coordType) {
  const POINT origin = OriginOf(hwnd, coordType);
  // Widened before the addition: 2147483647 plus an origin of 100 would overflow an int.
  return {std::int64_t{x} + origin.x, std::int64_t{y} + origin.y};
}

// The left and top edges belong to the window, the right and bottom ones do not, as in PtInRect.
// Of two windows side by side only one therefore holds a point on their common edge.
bool Inside(const RECT& r, WidePoint pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

int Contains(sd_bus_message* m, void*, sd_bus_error*) {
  int x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (const int r = Sd().sd_bus_message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  const HWND hwnd = Target(m);
  return Sd().sd_bus_reply_method_return(m, "b", Inside(ScreenRectOf(hwnd), ToScreen(hwnd, x, y, coordType)));
}

int GetAccessibleAtPoint(sd_bus_message* m, void*, sd_bus_error*) {
  int x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (const int r = Sd().sd_bus_message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  const HWND hwnd = Target(m);
  // The steps run from the reader's coordinates to device pixels on the screen and then to logical
  // pixels. Scaling before the origin is added would mix the two units, as the origin is in device
  // pixels.
  const HWND child = ChildAtPoint(hwnd, LogicalPoint(hwnd, ToScreen(hwnd, x, y, coordType)));
  return Reply(m, [&](sd_bus_message* reply) { return child ? AppendReference(reply, child) : AppendNull(reply); });
}

int GetExtents(sd_bus_message* m, void*, sd_bus_error*) {
  std::uint32_t coordType = 0;
  if (const int r = Sd().sd_bus_message_read(m, "u", &coordType); r < 0) return r;
  const RECT e = ExtentsOf(Target(m), coordType);
  return Sd().sd_bus_reply_method_return(m, "(iiii)", e.left, e.top, e.right - e.left, e.bottom - e.top);
}

int GetPosition(sd_bus_message* m, void*, sd_bus_error*) {
  std::uint32_t coordType = 0;
  if (const int r = Sd().sd_bus_message_read(m, "u", &coordType); r < 0) return r;
  const RECT e = ExtentsOf(Target(m), coordType);
  return Sd().sd_bus_reply_method_return(m, "ii", e.left, e.top);
}

int GetSize(sd_bus_message* m, void*, sd_bus_error*) {
  const RECT e = ScreenRectOf(Target(m));
  return Sd().sd_bus_reply_method_return(m, "ii", e.right - e.left, e.bottom - e.top);
}

int GetLayer(sd_bus_message* m, void*, sd_bus_error*) {
  // Having a parent is what tells a control from a top-level window here, the same test that
  // AccessibleIdProperty uses.
  const std::uint32_t layer = ParentOf(Target(m)) ? kLayerWidget : kLayerWindow;
  return Sd().sd_bus_reply_method_return(m, "u", layer);
}

int GetMDIZOrder(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "n", static_cast<std::int16_t>(-1));
}

// The focus moves after the bus's dispatch has returned (RunReaderRequests):
// the program's focus handlers may pump messages, which must not happen
// inside it. One move waits at a time; the answer says whether this one will
// be made.
int GrabFocus(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* exported = static_cast<Exported*>(userdata);
  const HWND hwnd = Target(m);
  // A second request is turned down while one waits, even for the same window. The window's state
  // is tested now, so that the answer can be given at once, although the focus moves later.
  const bool taken = !exported->pendingFocus && IsWindowVisible(hwnd) && StatesOf(hwnd).Has(State::Sensitive);
  if (taken) exported->pendingFocus = hwnd;
  return Sd().sd_bus_reply_method_return(m, "b", taken);
}

int GetAlpha(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "d", 1.0); }

// Placement belongs to the program and the desktop, not to the reader.
int Refuse(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "b", 0); }

// sd-bus checks a call's arguments against the signature given here before it runs the handler.
// That is why Refuse can serve five methods with different arguments without reading them.
const sd_bus_vtable kComponentTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint, 0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, 0),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, 0),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", GrabFocus, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, 0),
    SD_BUS_METHOD("SetExtents", "iiiiu", "b", Refuse, 0),
    SD_BUS_METHOD("SetPosition", "iiu", "b", Refuse, 0),
    SD_BUS_METHOD("SetSize", "ii", "b", Refuse, 0),
    SD_BUS_METHOD("ScrollTo", "u", "b", Refuse, 0),
    SD_BUS_METHOD("ScrollToPoint", "uii", "b", Refuse, 0),
    SD_BUS_VTABLE_END,
};

// --- Action ----------------------------------------------------------------

constexpr char kClick[] = "click";

int NActionsProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", 1);
}

int ActionName(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  // The only action has index 0. Other indexes get an empty name and not an error, and the
  // localized name is the same word.
  return Sd().sd_bus_reply_method_return(m, "s", index == 0 ? kClick : "");
}

int ActionEmpty(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  return Sd().sd_bus_reply_method_return(m, "s", "");
}

int GetActions(sd_bus_message* m, void*, sd_bus_error*) {
  // One entry of three strings: the action's name, its description and its key binding, the last
  // two empty as ActionEmpty also answers.
  return Reply(m, [](sd_bus_message* reply) { return Sd().sd_bus_message_append(reply, "a(sss)", 1, kClick, "", ""); });
}

// The click is posted: it runs from the message loop after the reply has
// gone, as a click of the button by the platform's own BM_CLICK (a press and
// a release on the button), so whatever the program does on it, even a
// modal loop, does not hold up the reader. A button clicks only where it is
// sensitive, as GetState tells, and at most one click per button waits in
// the queue: a reader that asks faster than the program clicks is told no,
// and cannot fill the queue.
int DoAction(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  const HWND hwnd = Target(m);
  // The post comes last in the chain, so nothing is queued unless every test has passed, and a
  // failed post makes the answer false. The queue is asked for a waiting BM_CLICK of this window
  // only, so other buttons can still be clicked.
  const bool done = index == 0 && StatesOf(hwnd).Has(State::Sensitive) &&
                    !user::IsMessagePosted(hwnd, BM_CLICK) && PostMessageW(hwnd, BM_CLICK, 0, 0);
  return Sd().sd_bus_reply_method_return(m, "b", done);
}

const sd_bus_vtable kActionTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", NActionsProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetDescription", "i", "s", ActionEmpty, 0),
    SD_BUS_METHOD("GetName", "i", "s", ActionName, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", ActionName, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", ActionEmpty, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, 0),
    SD_BUS_VTABLE_END,
};

// --- Text ------------------------------------------------------------------

// Offsets count characters: one wchar_t is one code point here.
std::wstring TextAt(const char* path) {
  const HWND hwnd = WindowOfPath(path);
  return hwnd ? NameOf(hwnd) : std::wstring();
}

std::wstring TextAt(sd_bus_message* m) { return TextAt(Sd().sd_bus_message_get_path(m)); }

std::string Slice(const std::wstring& text, int start, int end) {
  const int n = static_cast<int>(text.size());
  // A negative end means up to the end of the text. The end is corrected before the start is
  // clamped against it, which keeps the clamp's bounds in order. For "Ready", 1 and -1 give
  // "eady", and 4 and 2 give an empty string, since the start is pulled back to 2.
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, end);
  return Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

int CharacterCountProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*) {
  // Counts characters and not the bytes of the UTF-8 that GetText sends, so that it fits the
  // offsets readers pass in.
  return Sd().sd_bus_message_append(reply, "i", static_cast<int>(TextAt(path).size()));
}

int CaretOffsetProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", 0);
}

int GetText(sd_bus_message* m, void*, sd_bus_error*) {
  int start = 0, end = 0;
  if (const int r = Sd().sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  return Sd().sd_bus_reply_method_return(m, "s", Slice(TextAt(m), start, end).c_str());
}

// Sends the offsets along with the text, so that a reader can go on from the end of the unit it
// was given.
int ReplyRange(sd_bus_message* m, const std::wstring& text, TextRange range) {
  return Sd().sd_bus_reply_method_return(m, "sii", Slice(text, range.start, range.end).c_str(), range.start, range.end);
}

// The boundary kinds of GetText{Before,At,After}Offset: character, word
// start and end, sentence start and end, line start and end. A label's
// sentences are taken as its lines.
TextUnit UnitOfBoundary(std::uint32_t boundary) {
  if (boundary == 0) return TextUnit::Char;
  // Codes 1 and 2, word start and word end, give the same whole word. From 3 up, including codes
  // the protocol does not define, the unit is the line.
  if (boundary <= 2) return TextUnit::Word;
  return TextUnit::Line;
}

// The shift is -1, 0 or 1 for the unit before, at or after the offset. As a template argument it
// gives each of the three table rows a function of its own with the signature sd-bus expects.
template <int shift>
int TextAroundOffset(sd_bus_message* m, void*, sd_bus_error*) {
  int offset = 0;
  std::uint32_t boundary = 0;
  if (const int r = Sd().sd_bus_message_read(m, "iu", &offset, &boundary); r < 0) return r;
  const std::wstring text = TextAt(m);
  return ReplyRange(m, text, UnitAt(text, offset, UnitOfBoundary(boundary), shift));
}

// Granularities of GetStringAtOffset: character, word, sentence, line,
// paragraph.
int GetStringAtOffset(sd_bus_message* m, void*, sd_bus_error*) {
  int offset = 0;
  std::uint32_t granularity = 0;
  if (const int r = Sd().sd_bus_message_read(m, "iu", &offset, &granularity); r < 0) return r;
  const std::wstring text = TextAt(m);
  // UnitOfBoundary cannot be used here because the codes differ: 2 is a word's end among the
  // boundaries but a sentence among the granularities, and so means a line here.
  const TextUnit unit = granularity == 0 ? TextUnit::Char : granularity == 1 ? TextUnit::Word : TextUnit::Line;
  return ReplyRange(m, text, UnitAt(text, offset, unit, 0));
}

int GetCharacterAtOffset(sd_bus_message* m, void*, sd_bus_error*) {
  int offset = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &offset); r < 0) return r;
  const std::wstring text = TextAt(m);
  const bool inside = offset >= 0 && offset < static_cast<int>(text.size());
  // The reply is the character's code, 65 for "A". An offset before the start or at or past the
  // end gives 0, so an empty text answers 0 for every offset.
  return Sd().sd_bus_reply_method_return(m, "i", inside ? static_cast<int>(text[static_cast<std::size_t>(offset)]) : 0);
}

// The text has one run: no attributes of its own.
int GetTextAttributes(sd_bus_message* m, void*, sd_bus_error*) {
  int offset = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &offset); r < 0) return r;
  const int length = static_cast<int>(TextAt(m).size());
  // The first 0 is the number of attribute pairs, the second the start of the run, and length its
  // end. The offset has to be read from the message but does not change the answer, as the one run
  // covers the whole text.
  return Reply(m, [&](sd_bus_message* reply) { return Sd().sd_bus_message_append(reply, "a{ss}ii", 0, 0, length); });
}

int GetAttributeRun(sd_bus_message* m, void*, sd_bus_error*) {
  // includeDefaults is an int on purpose: sd-bus writes a "b" argument through an int pointer,
  // which would overrun a bool.
  int offset = 0, includeDefaults = 0;
  if (const int r = Sd().sd_bus_message_read(m, "ib", &offset, &includeDefaults); r < 0) return r;
  const int length = static_cast<int>(TextAt(m).size());
  return Reply(m, [&](sd_bus_message* reply) { return Sd().sd_bus_message_append(reply, "a{ss}ii", 0, 0, length); });
}

int GetAttributeValue(sd_bus_message* m, void*, sd_bus_error*) {
  int offset = 0;
  const char* name = nullptr;
  if (const int r = Sd().sd_bus_message_read(m, "is", &offset, &name); r < 0) return r;
  return Sd().sd_bus_reply_method_return(m, "s", "");
}

int GetDefaultAttributes(sd_bus_message* m, void*, sd_bus_error*) {
  return Reply(m, [](sd_bus_message* reply) { return Sd().sd_bus_message_append(reply, "a{ss}", 0); });
}

int GetRangeExtents(sd_bus_message* m, void*, sd_bus_error*) {
  int start = 0, end = 0;
  std::uint32_t coordType = 0;
  if (const int r = Sd().sd_bus_message_read(m, "iiu", &start, &end, &coordType); r < 0) return r;
  const RECT e = ExtentsOf(Target(m), coordType);
  // Any range is answered with the rectangle of the whole label. The four numbers go out bare,
  // where GetExtents wraps them in a struct; each follows its own row in the tables.
  return Sd().sd_bus_reply_method_return(m, "iiii", e.left, e.top, e.right - e.left, e.bottom - e.top);
}

// A label's text cannot be selected.
int GetNSelections(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "i", 0); }

int GetSelection(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  // Agrees with GetNSelections: there is no selection, so whatever the index the range is the
  // empty one from 0 to 0.
  return Sd().sd_bus_reply_method_return(m, "ii", 0, 0);
}

const sd_bus_vtable kTextTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", CharacterCountProperty, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", CaretOffsetProperty, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", GetText, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", TextAroundOffset<-1>, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", TextAroundOffset<0>, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", TextAroundOffset<1>, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", GetStringAtOffset, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", GetCharacterAtOffset, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", GetAttributeValue, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", GetTextAttributes, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", GetAttributeRun, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", GetDefaultAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", GetDefaultAttributes, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", GetRangeExtents, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, 0),
    SD_BUS_VTABLE_END,
};

// --- Cache -----------------------------------------------------------------

// Nothing is handed out ahead: clients ask each object, so what they read
// is always the window's state of the moment.
int GetItems(sd_bus_message* m, void*, sd_bus_error*) {
  return Reply(m, [](sd_bus_message* reply) {
    // The array is empty but must carry the full element type, which has to stay the same as the
    // one in the table below without its leading "a".
    int r = Sd().sd_bus_message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
    return r < 0 ? r : Sd().sd_bus_message_close_container(reply);
  });
}

const sd_bus_vtable kCacheTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

void RunReaderRequests(Exported& exported) {
  // The slot is emptied before the focus moves. A focus handler may pump messages and so serve the
  // bus and come back here: it then finds no old request to repeat, and a new one that it lets in
  // is not wiped out afterwards.
  const HWND focus = std::exchange(exported.pendingFocus, nullptr);
  // The window may have been destroyed since GrabFocus said yes. The same test covers the usual
  // case of no request at all, where the handle is null.
  if (IsWindow(focus)) SetFocus(focus);
}

// The reverse of WindowOfPath, and the two must change together: the handle is written in decimal,
// so a window with handle 66 has a path ending in "/66". Null gives the root.
std::string PathOf(HWND hwnd) {
  if (!hwnd) return kRootPath;
  return std::string(kObjectPrefix) + "/" + std::to_string(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Called once per bus, before the connection is used for calls. The bus keeps the exported pointer
// as the handlers' userdata, so what it points to must outlive the bus. A negative result is
// sd-bus's error, and the caller then has to give up the bus, as some tables may already be
// registered.
int ExportObjects(sd_bus* bus, Exported* exported) {
  struct Table {
    const char* interface;
    const sd_bus_vtable* vtable;
    sd_bus_object_find_t find;
  };
  // The array itself may be local: sd-bus is handed only the names, the static tables and the
  // functions, not the rows.
  const Table tables[] = {
      {kAccessible, kAccessibleTable, FindAny},
      {kApplication, kApplicationTable, FindRoot},
      {kComponent, kComponentTable, FindWindow},
      {kAction, kActionTable, FindKind<Kind::Button>},
      {kText, kTextTable, FindKind<Kind::Label>},
  };
  for (const Table& t : tables) {
    // A fallback table serves every path under the prefix, so windows come and go without being
    // registered or removed. The null slot leaves the registration to the bus, which drops it when
    // it is freed.
    if (const int r =
            Sd().sd_bus_add_fallback_vtable(bus, nullptr, kObjectPrefix, t.interface, t.vtable, t.find, exported);
        r < 0) {
      return r;
    }
  }
  // The cache is a single object on a fixed path outside the prefix, so it needs no find callback,
  // and its one handler uses no userdata.
  return Sd().sd_bus_add_object_vtable(bus, nullptr, kCachePath, kCache, kCacheTable, nullptr);
}

}  // namespace plat::a11y
