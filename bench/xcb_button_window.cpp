// The floor for clicks of a host that talks to X11 through xcb directly: a
// 620 x 190 window of 36 x 24 buttons where every press and release repaints
// the button under the pointer in a client-side frame and puts that
// rectangle with one PutImage and one flush, without a round trip. Events
// are taken one at a time from xcb, which reads the connection only when
// its own queue is empty, so a flood of input waits in the X server rather
// than in this process. It waits to be closed.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 620, kHeight = 190, kButtonW = 36, kButtonH = 24;
constexpr std::uint32_t kGround = 0xF0F0F0, kFace = 0x4D4D4D, kPushed = 0x303030;

struct FreeEvent {
  void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                        &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class Window {
 public:
  Window(xcb_connection_t* c, const xcb_screen_t& screen) : c_(c), frame_(std::size_t{kWidth} * kHeight, kGround) {
    for (int y = 0; y + kButtonH <= kHeight; y += kButtonH) {
      for (int x = 0; x + kButtonW <= kWidth; x += kButtonW) Fill(x, y, kFace);
    }
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen.root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values);
    const char title[] = "Xcb button window";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    protocols_ = Atom(c, "WM_PROTOCOLS");
    deleteWindow_ = Atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, protocols_, XCB_ATOM_ATOM, 32, 1, &deleteWindow_);
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, window_, 0, nullptr);
    xcb_map_window(c, window_);
  }

  // False once the window is asked to close.
  bool Handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
      case XCB_EXPOSE:
        Put(0, 0, kWidth, kHeight);
        break;
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
        const int x = button.event_x / kButtonW * kButtonW, y = button.event_y / kButtonH * kButtonH;
        if (x + kButtonW > kWidth || y + kButtonH > kHeight) break;
        Fill(x, y, (event.response_type & 0x7F) == XCB_BUTTON_PRESS ? kPushed : kFace);
        Put(x, y, kButtonW, kButtonH);
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (message.type == protocols_ && message.data.data32[0] == deleteWindow_) return false;
        break;
      }
      default:
        break;
    }
    return true;
  }

 private:
  void Fill(int x, int y, std::uint32_t colour) {
    for (int row = y; row < y + kButtonH; ++row) {
      std::fill_n(frame_.begin() + static_cast<std::ptrdiff_t>(row) * kWidth + x, kButtonW, colour);
    }
  }

  void Put(int x, int y, int width, int height) {
    rows_.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
      std::memcpy(&rows_[static_cast<std::size_t>(row) * width],
                  &frame_[static_cast<std::size_t>(y + row) * kWidth + x], width * sizeof(std::uint32_t));
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, width, height, x, y, 0, 24,
                  rows_.size() * sizeof(std::uint32_t), reinterpret_cast<const std::uint8_t*>(rows_.data()));
  }

  xcb_connection_t* c_;
  std::vector<std::uint32_t> frame_, rows_;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_atom_t protocols_ = XCB_ATOM_NONE, deleteWindow_ = XCB_ATOM_NONE;
};

}  // namespace

int main() {
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                          &xcb_disconnect);
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "xcb_button_window: cannot open the display\n");
    return 1;
  }
  Window window(c, *xcb_setup_roots_iterator(xcb_get_setup(c)).data);
  xcb_flush(c);
  pollfd display{xcb_get_file_descriptor(c), POLLIN, 0};
  for (;;) {
    while (EventPtr event{xcb_poll_for_event(c)}) {
      if (!window.Handle(*event)) return 0;
    }
    xcb_flush(c);
    if (xcb_connection_has_error(c)) {
      std::fprintf(stderr, "xcb_button_window: lost the connection to the display\n");
      return 1;
    }
    poll(&display, 1, -1);
  }
}
