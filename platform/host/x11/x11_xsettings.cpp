/*
 * Finds the screen's settings owner through its selection, reads the settings from that owner's
 * window, and picks out the X events that call for another read. owner_ ties the methods together:
 * FindOwner sets it, Read and Take work against it, and the owner's destruction clears it until a
 * new one announces itself. Take only judges an event and updates owner_; the caller fetches the
 * settings with Read.
 */
#include "host/x11/x11_xsettings.h"

#include <string>

namespace plat::host::x11 {
namespace {

// The settings list is a few hundred bytes; a megabyte bounds a broken owner.
constexpr std::uint32_t kMaxPropertyWords = 1 << 18;

}  // namespace

XSettingsWatch::XSettingsWatch(const Connection& connection) : connection_(connection) {
  xcb_connection_t* c = connection.Get();
  const std::string selection = "_XSETTINGS_S" + std::to_string(connection.ScreenNumber());
  // All three requests go out before the first reply is awaited, so they share one round trip.
  const xcb_intern_atom_cookie_t cookies[] = {
      xcb_intern_atom(c, 0, static_cast<std::uint16_t>(selection.size()), selection.data()),
      xcb_intern_atom(c, 0, 19, "_XSETTINGS_SETTINGS"),
      xcb_intern_atom(c, 0, 7, "MANAGER"),
  };
  xcb_atom_t* atoms[] = {&selection_, &settings_, &manager_};
  for (std::size_t i = 0; i < std::size(cookies); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
    *atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  // Comes last because it needs selection_.
  FindOwner();
}

void XSettingsWatch::FindOwner() {
  xcb_connection_t* c = connection_.Get();
  const Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
  owner_ = owner ? owner->owner : XCB_NONE;
  if (owner_ == XCB_NONE) return;
  // An owner that is gone by now answers with an error the host passes over.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, owner_, XCB_CW_EVENT_MASK, &events);
}

XSettings XSettingsWatch::Read() const {
  if (owner_ == XCB_NONE) return {};
  xcb_connection_t* c = connection_.Get();
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, owner_, settings_, settings_, 0, kMaxPropertyWords), nullptr));
  // A property that is not set has format 0. Bytes left over mean more than 2^18 words of 4 bytes,
  // and a list cut short is not parsed.
  if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
  return ParseXSettings(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get())),
                                                      static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
}

bool XSettingsWatch::Take(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client, as MANAGER messages are.
  switch (event.response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      // Other kinds of manager announce themselves with the same message; its second item names
      // the selection taken.
      if (message.type != manager_ || message.format != 32 || message.data.data32[1] != selection_) return false;
      FindOwner();
      return true;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      return owner_ != XCB_NONE && property.window == owner_ && property.atom == settings_;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (owner_ == XCB_NONE || destroyed.window != owner_) return false;
      owner_ = XCB_NONE;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plat::host::x11
