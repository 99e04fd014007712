// The popup window that shows a menu: its layout, its drawing and its
// highlighted item. The modal loop that drives it is TrackPopupMenuEx's.
#include <algorithm>

#include "user/builtin_controls.h"
#include "user/menu.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// Layout in pixels: a raised two-pixel edge and a one-pixel gap around the
// items; text items are the font's height plus kTextPadding above and
// below; a column for the check mark left of the text and one for the
// sub-menu arrow right of it.
constexpr int kFrame = 3;
constexpr int kTextPadding = 3;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 20;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

struct MenuWindowState final : ControlState {
  HMENU menu = nullptr;
  std::vector<RECT> items;  // client coordinates, one per item
  int hot = -1;
};

MenuWindowState* State(HWND window) {
  Window* w = WindowSystem::Get().Find(window);
  return w ? dynamic_cast<MenuWindowState*>(w->control.get()) : nullptr;
}

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

struct Layout {
  SIZE size{};
  std::vector<RECT> items;
};

Layout Measure(const Menu& menu) {
  Layout layout;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int textHeight = tm.tmHeight + 2 * kTextPadding;
  LONG widest = 0;
  int y = kFrame;
  for (const MenuItem& item : menu.items) {
    const int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : textHeight;
    layout.items.push_back({kFrame, y, 0, y + height});
    y += height;
    if (item.flags & MF_SEPARATOR) continue;
    RECT text{0, 0, 0, 0};
    DrawTextW(dc, item.text.c_str(), -1, &text, kTextFormat | DT_CALCRECT);
    widest = std::max(widest, text.right - text.left);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  layout.size = {2 * kFrame + kCheckColumn + widest + kArrowColumn, y + kFrame};
  for (RECT& r : layout.items) r.right = layout.size.cx - kFrame;
  return layout;
}

// The top-left corner at `at`, moved left and up as far as needed to keep
// the whole menu inside the work area, but never past its top-left corner.
POINT PlaceInWorkArea(POINT at, SIZE size) {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return at;
  at.x = std::max(std::min(at.x, area.right - size.cx), area.left);
  at.y = std::max(std::min(at.y, area.bottom - size.cy), area.top);
  return at;
}

void Fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

void RaisedEdge(HDC dc, RECT r) {
  const int outer[2] = {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  const int inner[2] = {COLOR_3DHIGHLIGHT, COLOR_3DSHADOW};
  for (const int* colours : {outer, inner}) {
    Fill(dc, {r.left, r.top, r.right - 1, r.top + 1}, colours[0]);
    Fill(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, colours[0]);
    Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, colours[1]);
    Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, colours[1]);
    InflateRect(&r, -1, -1);
  }
}

// A tick of two-pixel-high strokes, centred in the check column.
void CheckMark(HDC dc, const RECT& item, int colour) {
  const int x = item.left + kCheckColumn / 2 - 3;
  const int y = (item.top + item.bottom) / 2;
  static constexpr int kDrop[7] = {0, 1, 2, 1, 0, -1, -2};
  for (int i = 0; i < 7; ++i) Fill(dc, {x + i, y + kDrop[i] - 1, x + i + 1, y + kDrop[i] + 2}, colour);
}

// A small triangle pointing right, centred in the arrow column.
void SubMenuArrow(HDC dc, const RECT& item, int colour) {
  const int x = item.right - kArrowColumn / 2 - 2;
  const int y = (item.top + item.bottom) / 2;
  for (int i = 0; i < 4; ++i) Fill(dc, {x + i, y - 3 + i, x + i + 1, y + 4 - i}, colour);
}

void PaintItem(HDC dc, const MenuItem& item, const RECT& r, bool hot) {
  if (item.flags & MF_SEPARATOR) {
    const int y = (r.top + r.bottom) / 2 - 1;
    Fill(dc, {r.left, y, r.right, y + 1}, COLOR_3DSHADOW);
    Fill(dc, {r.left, y + 1, r.right, y + 2}, COLOR_3DHIGHLIGHT);
    return;
  }
  const int text = (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  if (hot) Fill(dc, r, COLOR_HIGHLIGHT);
  if (item.flags & MF_CHECKED) CheckMark(dc, r, text);
  if (item.flags & MF_POPUP) SubMenuArrow(dc, r, text);
  RECT textRect{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  SetTextColor(dc, GetSysColor(text));
  DrawTextW(dc, item.text.c_str(), -1, &textRect, kTextFormat);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  Fill(dc, client, COLOR_MENU);
  RaisedEdge(dc, client);
  const MenuWindowState* s = State(window);
  // The menu may have been destroyed or changed while shown: what is left of
  // it is drawn in the places it was measured for.
  if (const Menu* menu = s ? FindMenu(s->menu) : nullptr) {
    const HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    const std::size_t count = std::min(menu->items.size(), s->items.size());
    for (std::size_t i = 0; i < count; ++i) {
      PaintItem(dc, menu->items[i], s->items[i], static_cast<int>(i) == s->hot);
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(window, &ps);
}

const MenuItem* ItemOf(HWND window, int index) {
  const MenuWindowState* s = State(window);
  const Menu* menu = s ? FindMenu(s->menu) : nullptr;
  if (!menu || index < 0 || static_cast<std::size_t>(index) >= std::min(menu->items.size(), s->items.size())) {
    return nullptr;
  }
  return &menu->items[static_cast<std::size_t>(index)];
}

}  // namespace

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      // Clicking the menu leaves the window that opened it active.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND CreateMenuWindow(HMENU menu, POINT at, HWND owner) {
  const Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  Layout layout = Measure(*m);
  at = PlaceInWorkArea(at, layout.size);
  const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, nullptr, WS_POPUP, at.x, at.y,
                                      layout.size.cx, layout.size.cy, owner, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  auto state = std::make_unique<MenuWindowState>();
  state->menu = menu;
  state->items = std::move(layout.items);
  WindowSystem::Get().Find(window)->control = std::move(state);
  ShowWindow(window, SW_SHOWNA);
  return window;
}

int MenuItemAt(HWND window, POINT client) {
  const MenuWindowState* s = State(window);
  if (!s) return -1;
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    if (PtInRect(&s->items[i], client)) return static_cast<int>(i);
  }
  return -1;
}

int HotMenuItem(HWND window) {
  const MenuWindowState* s = State(window);
  return s ? s->hot : -1;
}

void SetHotMenuItem(HWND window, int item) {
  MenuWindowState* s = State(window);
  if (!s || s->hot == item) return;
  for (const int changed : {s->hot, item}) {
    if (changed >= 0 && static_cast<std::size_t>(changed) < s->items.size()) {
      InvalidateRect(window, &s->items[static_cast<std::size_t>(changed)], TRUE);
    }
  }
  s->hot = item;
}

int NextChoosableItem(HWND window, int from, int step) {
  const MenuWindowState* s = State(window);
  if (!s) return -1;
  const int count = static_cast<int>(s->items.size());
  int index = from < 0 ? (step > 0 ? count - 1 : 0) : from;
  for (int tried = 0; tried < count; ++tried) {
    index = (index + step + count) % count;
    const MenuItem* item = ItemOf(window, index);
    if (item && item->Choosable()) return index;
  }
  return -1;
}

UINT ChoosableItemId(HWND window, int index) {
  const MenuItem* item = ItemOf(window, index);
  return item && item->Choosable() ? item->id : 0;
}

}  // namespace plat::user
