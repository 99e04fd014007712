#include "mfc/library_state.h"

#include "afxcontrolbars.h"

namespace plat::mfc {

LibraryState::LibraryState() = default;

// Temporary wrappers made since the last idle never owned their handles:
// unbound first, their destructors free nothing (the layers below may be
// gone already when this state goes at exit).
LibraryState::~LibraryState() { ReleaseTemporaries(); }

void LibraryState::ReleaseTemporaries() {
  windows.DeleteTemporary([](CWnd& w) { w.m_hWnd = nullptr; });
  dcs.DeleteTemporary([](CDC& dc) { dc.m_hDC = nullptr; });
  gdiObjects.DeleteTemporary([](CGdiObject& o) { o.m_hObject = nullptr; });
}

void DeleteTemporaryObjects() { Library().ReleaseTemporaries(); }

}  // namespace plat::mfc
