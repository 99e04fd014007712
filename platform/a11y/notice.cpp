/*
 * Answers the accessibility interface for two fixed bus objects, a notification and the one label
 * inside it, from a single shared Notice. ExportNotice registers a vtable for each with the same
 * Notice as userdata, and sd-bus then calls the handlers as requests arrive. Text is read afresh
 * on each call, so a change shows in the next answer, but nothing here signals it. The Part
 * parameter settles at compile time which object a handler speaks for. The sd-bus calls go through
 * Sd(), so LoadSdBus() must have returned true first.
 */
#include "a11y/notice.h"


#include <cstdlib>

#include "a11y/atspi.h"
#include "a11y/sd_bus_library.h"

namespace plat::a11y {

namespace {

// The two objects differ in their place in the tree, their role and who
// carries the text; the rest they answer alike.
enum class Part { Notice, Line };

const Notice& Of(void* userdata) { return *static_cast<const Notice*>(userdata); }

// The string belongs to the bus and must not be freed. If the lookup fails, name is still "", so
// callers always have a string to append.
const char* UniqueName(sd_bus* bus) {
  const char* name = "";
  Sd().sd_bus_get_unique_name(bus, &name);
  return name;
}

const char* BusName(sd_bus_message* m) { return UniqueName(Sd().sd_bus_message_get_bus(m)); }

template <Part P>
int Name(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", P == Part::Line ? Of(userdata).text.c_str() : "");
}

int Empty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "s", "");
}

// The notice's parent is the application, which does not list it among its
// windows: the notice is heard, never browsed.
template <Part P>
int Parent(sd_bus* bus, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "(so)", UniqueName(bus), P == Part::Line ? kNoticePath : kRootPath);
}

template <Part P>
int ChildCount(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return Sd().sd_bus_message_append(reply, "i", P == Part::Notice ? 1 : 0);
}

int Locale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  const char* lang = std::getenv("LANG");
  // An unset and an empty LANG both answer "C"; otherwise the value goes out whole, encoding
  // suffix included.
  return Sd().sd_bus_message_append(reply, "s", lang && *lang ? lang : "C");
}

template <Part P>
int GetChildAtIndex(sd_bus_message* m, void*, sd_bus_error*) {
  int index = 0;
  if (const int r = Sd().sd_bus_message_read(m, "i", &index); r < 0) return r;
  // Index 0 of the notice is its line. Other indexes, negative ones included, and every index on
  // the line itself get the null path instead of an error.
  const bool line = P == Part::Notice && index == 0;
  return Sd().sd_bus_reply_method_return(m, "(so)", BusName(m), line ? kNoticeLinePath : kNullPath);
}

template <Part P>
int GetChildren(sd_bus_message* m, void*, sd_bus_error*) {
  // The number before the elements is the array's length, so 1 is followed by exactly one name and
  // path pair.
  if constexpr (P == Part::Notice) return Sd().sd_bus_reply_method_return(m, "a(so)", 1, BusName(m), kNoticeLinePath);
  return Sd().sd_bus_reply_method_return(m, "a(so)", 0);
}

template <Part P>
int GetIndexInParent(sd_bus_message* m, void*, sd_bus_error*) {
  // The line's 0 must agree with GetChildAtIndex; the notice gets -1 because the application does
  // not list it.
  return Sd().sd_bus_reply_method_return(m, "i", P == Part::Line ? 0 : -1);
}

int GetRelationSet(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "a(ua(so))", 0);
}

template <Part P>
int GetRole(sd_bus_message* m, void*, sd_bus_error*) {
  const Role role = P == Part::Line ? Role::Label : Role::Notification;
  return Sd().sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(role));
}

template <Part P>
int GetRoleName(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "s", P == Part::Line ? "label" : "notification");
}

// Shown while it has something to say.
int GetState(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::uint32_t word = 0;
  if (!Of(userdata).text.empty()) {
    for (State s : {State::Enabled, State::Sensitive, State::Showing, State::Visible}) {
      // The shift works only for states numbered below 32, which belong in the first word: state 8
      // would set 0x100. A higher state would need the second word, sent below as a constant 0.
      word |= 1u << static_cast<std::uint32_t>(s);
    }
  }
  return Sd().sd_bus_reply_method_return(m, "au", 2, word, 0u);
}

int GetAttributes(sd_bus_message* m, void*, sd_bus_error*) { return Sd().sd_bus_reply_method_return(m, "a{ss}", 0); }

int GetApplication(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "(so)", BusName(m), kRootPath);
}

int GetInterfaces(sd_bus_message* m, void*, sd_bus_error*) {
  return Sd().sd_bus_reply_method_return(m, "as", 1, kAccessible);
}

// sd-bus keeps pointing at the table, so it needs static storage. Each signature must match what
// its handler appends.
template <Part P>
const sd_bus_vtable kTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", Name<P>, 0, 0),
    SD_BUS_PROPERTY("Description", "s", Empty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", Parent<P>, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", ChildCount<P>, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", Locale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", Empty, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex<P>, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren<P>, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent<P>, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, 0),
    SD_BUS_METHOD("GetRole", "", "u", GetRole<P>, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName<P>, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName<P>, 0),
    SD_BUS_METHOD("GetState", "", "au", GetState, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

int ExportNotice(sd_bus* bus, Notice* notice) {
  // With no slot requested, the registration lives as long as the bus, even if the second one
  // fails.
  const int r = Sd().sd_bus_add_object_vtable(bus, nullptr, kNoticePath, kAccessible, kTable<Part::Notice>, notice);
  if (r < 0) return r;
  return Sd().sd_bus_add_object_vtable(bus, nullptr, kNoticeLinePath, kAccessible, kTable<Part::Line>, notice);
}

}  // namespace plat::a11y
