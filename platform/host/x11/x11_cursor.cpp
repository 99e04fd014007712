/*
 * Makes the X cursors the program's windows show, either looked up by name in the desktop's theme
 * or built from an image's pixels. Both ways end by recording the result as the current cursor; a
 * failure returns XCB_NONE before that point, so the current one stays as it was. Theme cursors
 * are kept per shape until destruction, while just one image cursor is held at a time. Setting the
 * returned cursor on a window is left to the caller.
 */
#include "host/x11/x11_cursor.h"

#include <xcb/render.h>
#include <xcb/xcb_cursor.h>

#include <vector>

namespace plat::host::x11 {
namespace {

// Names in the freedesktop cursor themes, then in the core cursor font.
std::vector<const char*> ThemeNames(SystemCursor cursor) {
  switch (cursor) {
    case SystemCursor::Arrow: return {"default", "left_ptr"};
    case SystemCursor::Hand: return {"pointer", "hand2"};
    case SystemCursor::IBeam: return {"text", "xterm"};
    case SystemCursor::Wait: return {"wait", "watch"};
    case SystemCursor::Cross: return {"crosshair", "cross"};
    case SystemCursor::No: return {"not-allowed", "crossed_circle", "X_cursor"};
  }
  // Reached only by a value outside the cases above.
  return {"left_ptr"};
}

// RENDER's 32-bit format with alpha in the top byte, as Surface holds pixels.
xcb_render_pictformat_t Argb32(xcb_connection_t* c) {
  const Reply<xcb_render_query_pict_formats_reply_t> reply(
      xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
  if (!reply) return 0;
  for (auto it = xcb_render_query_pict_formats_formats_iterator(reply.get()); it.rem;
       xcb_render_pictforminfo_next(&it)) {
    const xcb_render_pictforminfo_t& f = *it.data;
    if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && f.direct.alpha_shift == 24 &&
        f.direct.alpha_mask == 0xFF && f.direct.red_shift == 16 && f.direct.red_mask == 0xFF &&
        f.direct.green_shift == 8 && f.direct.green_mask == 0xFF && f.direct.blue_shift == 0 &&
        f.direct.blue_mask == 0xFF) {
      return f.id;
    }
  }
  return 0;
}

}  // namespace

std::vector<std::uint8_t> CursorImageBytes(const Surface& image, bool lsbFirst) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.Pixels().size() * 4);
  for (const std::uint32_t p : image.Pixels()) {
    const std::uint32_t a = p >> 24;
    // Rounded to the nearest value, so a colour never exceeds its alpha, as RENDER expects:
    // 0x80FF0000 has alpha 128, red becomes (255 * 128 + 127) / 255 = 128, and the pixel
    // 0x80800000.
    const auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
    const std::uint32_t premultiplied = a << 24 | channel(16) | channel(8) | channel(0);
    for (int i = 0; i < 4; ++i) {
      // 0x80800000 goes out as 00 00 80 80 when the low byte is first, else as 80 80 00 00.
      const int shift = 8 * (lsbFirst ? i : 3 - i);
      bytes.push_back(static_cast<std::uint8_t>(premultiplied >> shift));
    }
  }
  return bytes;
}

Cursor::~Cursor() {
  // The connection is held by reference and must outlive this object. `current_` merely repeats an
  // id freed below, so it is not freed itself.
  xcb_connection_t* c = connection_.Get();
  for (const xcb_cursor_t cursor : system_) {
    if (cursor != XCB_NONE) xcb_free_cursor(c, cursor);
  }
  if (image_ != XCB_NONE) xcb_free_cursor(c, image_);
  if (theme_) xcb_cursor_context_free(theme_);
}

xcb_cursor_t Cursor::System(SystemCursor cursor) {
  // Indexed by the enum's value in an array that ends at `No`: an enumerator placed after it would
  // fall outside.
  xcb_cursor_t& cached = system_[static_cast<std::size_t>(cursor)];
  if (cached == XCB_NONE) {
    // Made on first use: the theme is read from the server's resources.
    if (!theme_ && xcb_cursor_context_new(connection_.Get(), const_cast<xcb_screen_t*>(&connection_.Screen()),
                                          &theme_) < 0) {
      // Left null, the next call tries again and the destructor has nothing to free.
      theme_ = nullptr;
      return XCB_NONE;
    }
    // The first name the theme has wins. When none loads, the slot stays XCB_NONE and a later call
    // searches again.
    for (const char* name : ThemeNames(cursor)) {
      cached = xcb_cursor_load_cursor(theme_, name);
      if (cached != XCB_NONE) break;
    }
    if (cached == XCB_NONE) return XCB_NONE;
  }
  current_ = cached;
  return current_;
}

xcb_cursor_t Cursor::Image(const Surface& image, POINT hotSpot) {
  xcb_connection_t* c = connection_.Get();
  // The bounds also let the sizes fit the 16-bit fields below.
  if (image.Width() <= 0 || image.Height() <= 0 || image.Width() > 256 || image.Height() > 256) return XCB_NONE;
  // Only a format that was found is kept; after 0, the next image queries again.
  if (!argb32_) argb32_ = Argb32(c);
  const xcb_render_pictformat_t format = argb32_;
  if (!format) return XCB_NONE;
  const std::vector<std::uint8_t> pixels = CursorImageBytes(image, connection_.Format().lsbFirst);
  const auto width = static_cast<std::uint16_t>(image.Width());
  const auto height = static_cast<std::uint16_t>(image.Height());
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 32, pixmap, connection_.Root(), width, height);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  // A graphics context works only with drawables of its own depth, so it is made for the 32-bit
  // pixmap, not for a window.
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, height, 0, 0, 0, 32,
                static_cast<std::uint32_t>(pixels.size()), pixels.data());
  const xcb_render_picture_t picture = xcb_generate_id(c);
  xcb_render_create_picture(c, picture, pixmap, format, 0, nullptr);
  const xcb_cursor_t cursor = xcb_generate_id(c);
  xcb_render_create_cursor(c, cursor, picture, static_cast<std::uint16_t>(hotSpot.x), static_cast<std::uint16_t>(hotSpot.y));
  // The cursor no longer needs what it was made from, so these can go at once.
  xcb_render_free_picture(c, picture);
  xcb_free_gc(c, gc);
  xcb_free_pixmap(c, pixmap);
  // The one shown before may go once the windows have the new one.
  if (image_ != XCB_NONE) xcb_free_cursor(c, image_);
  image_ = cursor;
  current_ = cursor;
  return current_;
}

}  // namespace plat::host::x11
