/*
 * Answers screen readers' queries about a single notification object on the accessibility bus.
 * ExportNotice binds a table of sd-bus callbacks to the notice's path and hands them the caller's
 * Notice as userdata. Only the name and the state depend on that Notice; the other answers
 * describe a fixed, childless object under the application root. The text is read when a query
 * arrives, so changing it needs no new export.
 */
#include "a11y/notice.h"


#include <cstdlib>

#include "a11y/atspi.h"
#include "a11y/sd_bus_library.h"

namespace plat::a11y {

namespace {

// The cast holds because userdata is the very pointer given to ExportNotice, passed on unshifted
// by the table's zero offsets.
const Notice& Of(void* userdata) { return *static_cast<const Notice*>(userdata); }

// The string belongs to the bus, so callers must not free it; it stays empty if the lookup fails.
const char* UniqueName(sd_bus* bus) {
  const char* name = "";
  Sd().sd_bus_get_unique_name(bus, &name);
  return name;
}

int Name(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", Of(userdata).text.c_str());
}

int Empty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", "");
}

// Its parent is the application, which does not list it among its windows:
// the notice is heard, never browsed.
int Parent(sd_bus* bus, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "(so)", UniqueName(bus), kRootPath);
}

int NoChildren(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", 0);
}

// An unset or empty LANG both give "C"; a value such as "de_DE.UTF-8" is passed on whole.
int Locale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  const char* lang = std::getenv("LANG");
  return Sd().sd_bus_message_append(reply, "s", lang && *lang ? lang : "C");
}

// The index is read only to reject a malformed call; whatever its value, the answer is the null
// object, in keeping with a child count of 0.
int GetChildAtIndex(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  return Sd().sd_bus_reply_method_return(m, "(so)", UniqueName(Sd().sd_bus_message_get_bus(m)), kNullPath);
}

// For an array, the argument after the signature is the element count, so 0 sends an empty one.
int GetChildren(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "a(so)", 0); }

int GetIndexInParent(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "i", -1); }

int GetRelationSet(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "a(ua(so))", 0);
}

int GetRole(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(Role::Notification));
}

int GetRoleName(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "s", "notification");
}

// Shown while it has something to say.
int GetState(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // State number n becomes bit n of the first word, so 8 would set 0x100. A state numbered 32 or
  // above would belong in the second word, sent as 0 below.
  std::uint32_t word = 0;
  if (!Of(userdata).text.empty()) {
    for (State s : {State::Enabled, State::Sensitive, State::Showing, State::Visible}) {
      word |= 1u << static_cast<std::uint32_t>(s);
    }
  }
  return Sd().sd_bus_reply_method_return(m, "au", 2, word, 0u);
}

int GetAttributes(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "a{ss}", 0); }

int GetApplication(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "(so)", UniqueName(Sd().sd_bus_message_get_bus(m)), kRootPath);
}

int GetInterfaces(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "as", 1, kAccessible);
}

// Signatures here must match what the callbacks append or read. The first 0 after a property's
// getter is an offset sd-bus adds to userdata; anything else would break Of. sd-bus keeps a
// pointer to the table, hence its static lifetime.
const sd_bus_vtable kNoticeTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", Name, 0, 0),
    SD_BUS_PROPERTY("Description", "s", Empty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", Parent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", NoChildren, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", Locale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", Empty, 0, 0),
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

}  // namespace

// With a null slot, the registration is tied to the bus and needs no separate release.
int ExportNotice(sd_bus* bus, Notice* notice) {
  return Sd().sd_bus_add_object_vtable(bus, nullptr, kNoticePath, kAccessible, kNoticeTable, notice);
}

}  // namespace plat::a11y
