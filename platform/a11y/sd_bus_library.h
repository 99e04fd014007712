// sd-bus, mapped only once the bridge has a bus to talk to. Linked at start,
// libsystemd and the six libraries it brings cost every start about a
// megabyte and a millisecond and a half, also on desktops without a bus.
#pragma once

#include <systemd/sd-bus.h>

namespace plat::a11y {

#define SPINORA_SD_BUS_FUNCTIONS(X)                                                                        \
  X(sd_bus_add_fallback_vtable)                                                                            \
  X(sd_bus_add_object_vtable)                                                                              \
  X(sd_bus_call_method_async)                                                                              \
  X(sd_bus_flush_close_unref)                                                                              \
  X(sd_bus_get_events)                                                                                     \
  X(sd_bus_get_fd)                                                                                         \
  X(sd_bus_get_unique_name)                                                                                \
  X(sd_bus_is_open)                                                                                        \
  X(sd_bus_message_append)                                                                                 \
  X(sd_bus_message_close_container)                                                                        \
  X(sd_bus_message_get_bus)                                                                                \
  X(sd_bus_message_get_path)                                                                               \
  X(sd_bus_message_is_method_error)                                                                        \
  X(sd_bus_message_new_method_return)                                                                      \
  X(sd_bus_message_new_signal)                                                                             \
  X(sd_bus_message_open_container)                                                                         \
  X(sd_bus_message_read)                                                                                   \
  X(sd_bus_message_unref)                                                                                  \
  X(sd_bus_new)                                                                                            \
  X(sd_bus_open_user)                                                                                      \
  X(sd_bus_process)                                                                                        \
  X(sd_bus_reply_method_return)                                                                            \
  X(sd_bus_send)                                                                                           \
  X(sd_bus_set_address)                                                                                    \
  X(sd_bus_set_bus_client)                                                                                 \
  X(sd_bus_slot_unref)                                                                                     \
  X(sd_bus_start)                                                                                          \
  X(sd_bus_wait)

// The functions of sd-bus the bridge calls, under their own names.
struct SdBusFunctions {
#define SPINORA_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr;
  SPINORA_SD_BUS_FUNCTIONS(SPINORA_SD_BUS_MEMBER)
#undef SPINORA_SD_BUS_MEMBER
};

// Loads libsystemd on the first call; false, then and ever after, where it
// cannot be loaded or lacks one of the functions.
bool LoadSdBus();

// The loaded functions; only after LoadSdBus() has returned true.
const SdBusFunctions& Sd();

}  // namespace plat::a11y
