// The tooltip control. Tools are not offered (TTM_ADDTOOL and the other tool
// messages are refused with 0), and a tooltip without tools has nothing to
// show: it stays hidden, so the desktop never gets a window for it, and
// relayed mouse messages are taken and ignored.
#include "commctrl.h"
#include "user/builtin_controls.h"
#include "user/window_system.h"
#include "win/user.h"

namespace plat::user {

namespace {

struct TooltipState final : ControlState {
  LRESULT maxTipWidth = -1;  // no limit
};

TooltipState& State(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w->control) w->control = std::make_unique<TooltipState>();
  return static_cast<TooltipState&>(*w->control);
}

}  // namespace

LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case TTM_ACTIVATE:
    case TTM_RELAYEVENT:
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      TooltipState& s = State(hwnd);
      const LRESULT previous = s.maxTipWidth;
      s.maxTipWidth = static_cast<int>(lParam);
      return previous;
    }
    case TTM_GETMAXTIPWIDTH:
      return State(hwnd).maxTipWidth;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace plat::user
