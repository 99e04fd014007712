// The message loop: pre-translation, dispatch and idle time.
#include "mfc/library_state.h"
#include "mfc/window_access.h"

namespace plat::mfc {

namespace {

// From the message's window up through its parents (a pop-up's parent being
// its owner) to hWndStop inclusive; windows without an object are passed by.
BOOL WalkPreTranslateTree(HWND hWndStop, MSG* msg) {
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* object = CWnd::FromHandlePermanent(hwnd); object && object->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == hWndStop) break;
  }
  return FALSE;
}

}  // namespace

BOOL PreTranslate(MSG* msg) {
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
  return WalkPreTranslateTree(nullptr, msg);
}

bool MessageWaiting() {
  MSG msg;
  return ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

bool PumpMessage(MSG& msg) {
  if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  if (!PreTranslate(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return true;
}

void IdleOnce() {
  if (CWinApp* app = AfxGetApp()) {
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
  } else {
    DeleteTemporaryObjects();
  }
}

}  // namespace plat::mfc

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() { return TRUE; }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  return plat::mfc::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::PumpMessage() { return plat::mfc::PumpMessage(m_msgCur); }

BOOL CWinThread::OnIdle(LONG) {
  plat::mfc::DeleteTemporaryObjects();
  return FALSE;
}

int CWinThread::Run() {
  for (;;) {
    if (!plat::mfc::MessageWaiting()) plat::mfc::IdleOnce();
    do {
      if (!PumpMessage()) return ExitInstance();
    } while (plat::mfc::MessageWaiting());
  }
}

// The exit code of the WM_QUIT that ended Run; 0 when no loop ran.
int CWinThread::ExitInstance() { return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0; }
