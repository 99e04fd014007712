// Owning pointers for Wayland client objects, each freed by its own call.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace plat::host::wayland {

// The protocol's destructors are static inline functions, which cannot be
// template arguments of types shared between files; these overloads can.
inline void Free(wl_display* p) { wl_display_disconnect(p); }
inline void Free(wl_registry* p) { wl_registry_destroy(p); }
inline void Free(wl_compositor* p) { wl_compositor_destroy(p); }
inline void Free(wl_shm* p) { wl_shm_destroy(p); }
inline void Free(wl_seat* p) { wl_seat_destroy(p); }
inline void Free(wl_output* p) {
  if (wl_output_get_version(p) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(p);
  } else {
    wl_output_destroy(p);
  }
}
inline void Free(wl_buffer* p) { wl_buffer_destroy(p); }
inline void Free(wl_surface* p) { wl_surface_destroy(p); }
// A seat of version 3 or more is told that its devices are let go; before,
// the compositor kept them until the seat went.
inline void Free(wl_pointer* p) {
  if (wl_pointer_get_version(p) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(p);
  } else {
    wl_pointer_destroy(p);
  }
}
inline void Free(wl_keyboard* p) {
  if (wl_keyboard_get_version(p) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(p);
  } else {
    wl_keyboard_destroy(p);
  }
}
inline void Free(wl_cursor_theme* p) { wl_cursor_theme_destroy(p); }
inline void Free(xdg_wm_base* p) { xdg_wm_base_destroy(p); }
inline void Free(xdg_surface* p) { xdg_surface_destroy(p); }
inline void Free(xdg_toplevel* p) { xdg_toplevel_destroy(p); }
inline void Free(zxdg_decoration_manager_v1* p) { zxdg_decoration_manager_v1_destroy(p); }
inline void Free(zxdg_toplevel_decoration_v1* p) { zxdg_toplevel_decoration_v1_destroy(p); }
inline void Free(wp_viewporter* p) { wp_viewporter_destroy(p); }
inline void Free(wp_viewport* p) { wp_viewport_destroy(p); }
inline void Free(wp_fractional_scale_manager_v1* p) { wp_fractional_scale_manager_v1_destroy(p); }
inline void Free(wp_fractional_scale_v1* p) { wp_fractional_scale_v1_destroy(p); }
inline void Free(xdg_positioner* p) { xdg_positioner_destroy(p); }
inline void Free(xdg_popup* p) { xdg_popup_destroy(p); }
inline void Free(wl_region* p) { wl_region_destroy(p); }
inline void Free(xkb_context* p) { xkb_context_unref(p); }
inline void Free(xkb_keymap* p) { xkb_keymap_unref(p); }
inline void Free(xkb_state* p) { xkb_state_unref(p); }

struct Freer {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};

template <typename T>
using Owned = std::unique_ptr<T, Freer>;

}  // namespace plat::host::wayland
