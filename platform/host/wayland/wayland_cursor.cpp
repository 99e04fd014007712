#include "host/wayland/wayland_cursor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace plat::host::wayland {
namespace {

// Names a theme may give each cursor, in SystemCursor's order: the
// freedesktop one, then the X core ones.
constexpr std::array<std::array<const char*, 3>, 6> kNames{{
    {"default", "left_ptr", nullptr},
    {"pointer", "hand2", "hand1"},
    {"text", "xterm", nullptr},
    {"wait", "watch", nullptr},
    {"crosshair", "cross", nullptr},
    {"not-allowed", "crossed_circle", nullptr},
}};

int ThemeSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int value = size ? std::atoi(size) : 0;
  return value > 0 && value <= 256 ? value : 24;
}

// Straight alpha to the premultiplied alpha a compositor blends with.
std::uint32_t Premultiplied(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | scale(pixel >> 16 & 0xFF) << 16 | scale(pixel >> 8 & 0xFF) << 8 | scale(pixel & 0xFF);
}

}  // namespace

Cursor::Cursor(wl_compositor* compositor, wl_shm* shm, wp_viewporter* viewporter, std::int32_t outputScale)
    : shm_(shm), surface_(wl_compositor_create_surface(compositor)), outputScale_(outputScale) {
  if (viewporter) viewport_.reset(wp_viewporter_get_viewport(viewporter, surface_.get()));
}

Cursor::~Cursor() = default;

void Cursor::SetScale(std::int32_t outputScale) {
  outputScale = std::max(outputScale, 1);
  if (outputScale == outputScale_) return;
  outputScale_ = outputScale;
  if (!system_) return;
  // The theme's images at the new size; the old ones may still be on the
  // cursor's surface, so the old theme goes only once they are replaced.
  auto old = std::move(theme_);
  SetSystem(*system_);
  previousTheme_ = std::move(old);
}

bool Cursor::SetSystem(SystemCursor cursor) {
  // At the output's resolution, so that the cursor is as sharp as the rest of the desktop's.
  if (!theme_) theme_.reset(wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), ThemeSize() * outputScale_, shm_));
  if (!theme_) return false;
  const auto which = static_cast<std::size_t>(cursor);
  if (which >= kNames.size()) return false;
  for (const char* name : kNames[which]) {
    if (!name) break;
    const wl_cursor* found = wl_cursor_theme_get_cursor(theme_.get(), name);
    if (!found || found->image_count == 0) continue;
    wl_cursor_image* image = found->images[0];
    buffer_ = wl_cursor_image_get_buffer(image);
    placement_ = PlaceCursor(SIZE{static_cast<LONG>(image->width), static_cast<LONG>(image->height)},
                             POINT{static_cast<LONG>(image->hotspot_x), static_cast<LONG>(image->hotspot_y)},
                             ThemeSize(), outputScale_, viewport_ != nullptr);
    system_ = cursor;
    return buffer_ != nullptr;
  }
  return false;
}

bool Cursor::SetImage(const Surface& image, POINT hotSpot) {
  auto buffer = ShmBuffer::Create(shm_, image.Width(), image.Height(), WL_SHM_FORMAT_ARGB8888);
  if (!buffer) return false;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) buffer->Row(y)[x] = Premultiplied(image.Row(y)[x]);
  }
  previousImage_ = std::move(image_);
  image_ = std::move(buffer);
  system_.reset();
  buffer_ = image_->Buffer();
  placement_ = CursorPlacement{1, SIZE{-1, -1}, hotSpot};
  return true;
}

void Cursor::Apply(wl_pointer* pointer, std::uint32_t serial) {
  if (!buffer_) SetSystem(SystemCursor::Arrow);
  if (!buffer_) return;
  wl_pointer_set_cursor(pointer, serial, surface_.get(), placement_.hotSpot.x, placement_.hotSpot.y);
  if (wl_surface_get_version(surface_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(surface_.get(), placement_.bufferScale);
  }
  if (viewport_) wp_viewport_set_destination(viewport_.get(), placement_.destination.cx, placement_.destination.cy);
  wl_surface_attach(surface_.get(), buffer_, 0, 0);
  wl_surface_damage(surface_.get(), 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_.get());
}

}  // namespace plat::host::wayland
