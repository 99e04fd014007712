// The tools of a tooltip control and how long the pointer has rested on one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commctrl.h"

namespace plat::user {

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::wstring text;
};

class ToolSet {
 public:
  // False for a description that is too short or names no window. A tool
  // with the window and id of one already kept replaces it.
  bool Add(const TTTOOLINFOW& info);
  bool Remove(HWND hwnd, UINT_PTR id);
  std::size_t Count() const { return tools_.size(); }
  // The tool under `pt`, a point of `hwnd`'s client area; null for none.
  const Tool* At(HWND hwnd, POINT pt) const;
  const Tool* Find(HWND hwnd, UINT_PTR id) const;

 private:
  std::vector<Tool> tools_;
};

// Where the pointer rests: the tool it is over and since when. The tip is
// due once it has rested there for the delay.
class Hover {
 public:
  // The pointer is over `tool` (null: over none) at `time`; entering
  // another tool starts the wait anew.
  void Over(const Tool* tool, DWORD time);
  // A click starts the wait anew on the same tool.
  void Restart(DWORD time) { since_ = time; }
  void Leave() { key_.reset(); }
  bool Due(DWORD time, DWORD delay) const { return key_ && time - since_ >= delay; }
  bool On(HWND hwnd, UINT_PTR id) const { return key_ && key_->first == hwnd && key_->second == id; }
  std::optional<std::pair<HWND, UINT_PTR>> Key() const { return key_; }

 private:
  std::optional<std::pair<HWND, UINT_PTR>> key_;
  DWORD since_ = 0;
};

}  // namespace plat::user
