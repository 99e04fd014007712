#include "mfc/library_state.h"

#include "afxcontrolbars.h"

namespace plat::mfc {

LibraryState::LibraryState() = default;
LibraryState::~LibraryState() = default;

LibraryState& Library() {
  static LibraryState state;
  return state;
}

void DeleteTemporaryObjects() {
  LibraryState& s = Library();
  s.windows.DeleteTemporary([](CWnd& w) { w.m_hWnd = nullptr; });
  s.dcs.DeleteTemporary([](CDC& dc) { dc.m_hDC = nullptr; });
  s.gdiObjects.DeleteTemporary([](CGdiObject& o) { o.m_hObject = nullptr; });
}

}  // namespace plat::mfc
