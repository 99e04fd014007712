// Owning pointers for what xcb hands out: replies and events are malloc'ed
// and freed by the caller.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace plat::host::x11 {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

using GenericEvent = Reply<xcb_generic_event_t>;
using GenericError = Reply<xcb_generic_error_t>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// Shared: what the server holds for the program (a shared memory segment)
// may outlive the host, and is given back on the connection it came from.
using ConnectionPtr = std::shared_ptr<xcb_connection_t>;

}  // namespace plat::host::x11
