/*
 * Keeps a tooltip's tools in a list keyed by window and id, and tracks which key the pointer rests
 * on. At finds a tool by position and Find by key. Hover stores the key rather than the pointer At
 * returns, since Add and Remove may move or destroy the stored tools.
 */
#include "user/tooltip_tools.h"

#include <algorithm>

#include "win/rect.h"
#include "win/user.h"

namespace plat::user {

bool ToolSet::Add(const TTTOOLINFOW& info) {
  if (info.cbSize < TTTOOLINFOW_V1_SIZE) return false;
  // With TTF_IDISHWND the id is itself the window that forms the tool's area.
  const HWND area = (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
  if (!IsWindow(area)) return false;
  Tool tool{info.uFlags, info.hwnd, info.uId, info.rect, info.lpszText ? info.lpszText : L""};
  const auto same = std::find_if(tools_.begin(), tools_.end(),
                                 [&](const Tool& t) { return t.hwnd == tool.hwnd && t.id == tool.id; });
  if (same != tools_.end()) {
    *same = std::move(tool);
  } else {
    tools_.push_back(std::move(tool));
  }
  return true;
}

bool ToolSet::Remove(HWND hwnd, UINT_PTR id) {
  return std::erase_if(tools_, [&](const Tool& t) { return t.hwnd == hwnd && t.id == id; }) != 0;
}

// The first match in order of adding wins where areas overlap.
const Tool* ToolSet::At(HWND hwnd, POINT pt) const {
  for (const Tool& t : tools_) {
    if (t.flags & TTF_IDISHWND) {
      RECT client;
      if (reinterpret_cast<HWND>(t.id) == hwnd && GetClientRect(hwnd, &client) && PtInRect(&client, pt)) return &t;
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, pt)) {
      return &t;
    }
  }
  return nullptr;
}

const Tool* ToolSet::Find(HWND hwnd, UINT_PTR id) const {
  const auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.hwnd == hwnd && t.id == id; });
  return it == tools_.end() ? nullptr : &*it;
}

void Hover::Over(const Tool* tool, DWORD time) {
  if (!tool) {
    key_.reset();
    return;
  }
  // Keeps the start time while the pointer moves within one tool; otherwise each move would put
  // off the tip.
  if (On(tool->hwnd, tool->id)) return;
  key_.emplace(tool->hwnd, tool->id);
  since_ = time;
}

}  // namespace plat::user
