// The class library's state: one per process, reached through Library().
#pragma once

#include <memory>

#include "afxwin.h"
#include "mfc/handle_map.h"

class CMFCVisualManager;

namespace plat::mfc {

struct LibraryState {
  LibraryState();
  ~LibraryState();

  void ReleaseTemporaries();

  HandleMap<HWND, CWnd> windows;
  HandleMap<HDC, CDC> dcs;
  HandleMap<HGDIOBJ, CGdiObject> gdiObjects;

  CWinApp* app = nullptr;
  HINSTANCE instance = nullptr;  // the program's module, once AfxWinMain has run

  // The object the creation hook binds to the next window created.
  CWnd* windowToBind = nullptr;
  HHOOK creationHook = nullptr;

  // The message the innermost window procedure call is handling.
  MSG currentMessage{};
  // Control notifications to this window are dropped while it exchanges
  // data with its controls.
  HWND lockoutNotifyWindow = nullptr;

  std::unique_ptr<CMFCVisualManager> visualManager;
  bool controlContainerEnabled = false;
};

// Inline, as it is reached hundreds of times a click.
inline LibraryState& Library() {
  static LibraryState state;
  return state;
}

// Frees the temporary objects of every handle map (what FromHandle made for
// handles that no object wraps).
void DeleteTemporaryObjects();

}  // namespace plat::mfc
