/*
 * Runs a real modal dialog full of buttons on a headless host and lets a test drive it in steps.
 * ButtonTest sets up the host and the dialog; Run stores the steps and enters DoModal, and the
 * host's idle callback then runs one step at a time and closes the dialog after the last. Steps
 * feed mouse and key events to the host and read results from its snapshot, from the window
 * system's update state, or from the lists the dialog fills in its handlers. Canvas and the icon
 * functions supply images for comparison.
 */
#include "button_test_support.h"

#include <cwchar>
#include <sstream>

#include "gdi/inspect.h"
#include "user/window_system.h"

namespace controls_test {

namespace {

// The procedure that StyleRecorder replaced. OnInitDialog sets it each time a dialog starts, and
// the recorder can't pass messages on without it.
WNDPROC g_buttonProc = nullptr;

// Notes the style of each BM_SETSTYLE and passes every message on unchanged, so the button behaves
// as it would without the recorder.
LRESULT CALLBACK StyleRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BM_SETSTYLE) StyleRequests().push_back(wParam);
  return ::CallWindowProcW(g_buttonProc, hwnd, message, wParam, lParam);
}

// Sets the order in which controls are bound and in which m_bound is filled.
constexpr int kBoundIds[] = {IDC_NUMBER, IDC_NEXT,    IDC_CHECK, IDC_OWNER, IDC_RADIO,
                             IDC_TRISTATE, IDC_DEFAULT, IDC_WIDE,  IDC_EMPTY};

}  // namespace

// One list for the whole process, because a window procedure has no object to write to.
// OnInitDialog clears it, so it holds the requests of the latest dialog only.
std::vector<WPARAM>& StyleRequests() {
  static std::vector<WPARAM> requests;
  return requests;
}

BEGIN_MESSAGE_MAP(CButtonTestDlg, CDialog)
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_NUMBER, &CButtonTestDlg::OnNumberClicked)
  ON_BN_CLICKED(IDC_NEXT, &CButtonTestDlg::OnNextClicked)
  ON_BN_CLICKED(IDC_CHECK, &CButtonTestDlg::OnCheckClicked)
  ON_BN_CLICKED(IDC_WIDE, &CButtonTestDlg::OnWideClicked)
  ON_CONTROL(BN_DOUBLECLICKED, IDC_RAW, &CButtonTestDlg::OnRawDoubleClicked)
  ON_COMMAND(kMenuFirst, &CButtonTestDlg::OnMenuFirst)
  ON_COMMAND(kMenuSecond, &CButtonTestDlg::OnMenuSecond)
  ON_MESSAGE(kMenuNotify, &CButtonTestDlg::OnMenuNotify)
END_MESSAGE_MAP()

CButtonTestDlg::CButtonTestDlg() : CDialog(IDD_BUTTONS) {}

// IDC_EMPTY has no case of its own and arrives at the default, as would any id that is not listed;
// a new button needs both a case here and an entry in kBoundIds.
ProbeButton& CButtonTestDlg::Button(int id) {
  switch (id) {
    case IDC_NUMBER:
      return m_btnNumber;
    case IDC_NEXT:
      return m_btnNext;
    case IDC_CHECK:
      return m_btnCheck;
    case IDC_OWNER:
      return m_btnOwner;
    case IDC_RADIO:
      return m_btnRadio;
    case IDC_TRISTATE:
      return m_btnTriState;
    case IDC_DEFAULT:
      return m_btnDefault;
    case IDC_WIDE:
      return m_btnWide;
    default:
      return m_btnEmpty;
  }
}

void CButtonTestDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int id : kBoundIds) DDX_Control(pDX, id, Button(id));
}

// The two number-sized buttons get the program's number look: one dark grey
// and one white in all slots, the serif font of height 30, no flat border.
BOOL CButtonTestDlg::OnInitDialog() {
  // Clearing the list and installing the recorder must come before CDialog::OnInitDialog, which
  // runs DoDataExchange and binds the buttons. The recorder then lies beneath the button class and
  // sees the style requests that reach the original control during binding.
  StyleRequests().clear();
  g_buttonProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(::GetDlgItem(GetSafeHwnd(), IDC_WIDE), GWLP_WNDPROC,
                                                               reinterpret_cast<LONG_PTR>(StyleRecorder)));
  CDialog::OnInitDialog();
  for (int id : kBoundIds) {
    ProbeButton& button = Button(id);
    // Records the state right after binding, before the number look is applied; of the style only
    // the low five bits are kept.
    m_bound.push_back({id, button.m_bToggle, button.m_bDefaultLook,
                       static_cast<DWORD>(::GetWindowLongW(button.GetSafeHwnd(), GWL_STYLE)) & 0x1F});
  }
  LOGFONTW lf{};
  lf.lfHeight = 30;
  std::wcscpy(lf.lfFaceName, L"Times New Roman");
  // The font is a member because a control keeps using the handle it is given, so it has to
  // outlive the buttons' windows.
  m_fontNumbers.CreateFontIndirect(&lf);
  for (ProbeButton* button : {&m_btnNumber, &m_btnNext}) {
    button->SetFont(&m_fontNumbers);
    for (BYTE nSlot : {BTN_SLOT_BK_HOT, BTN_SLOT_BK_NORMAL, BTN_SLOT_BK_FOCUS}) {
      // Repaints are held back with FALSE in all these calls; the single Invalidate at the end
      // covers them.
      button->SetSlotColor(nSlot, RGB(0x4D, 0x4D, 0x4D), FALSE);
    }
    for (BYTE nSlot : {BTN_SLOT_FG_HOT, BTN_SLOT_FG_NORMAL, BTN_SLOT_FG_FOCUS}) {
      button->SetSlotColor(nSlot, RGB(0xFF, 0xFF, 0xFF), FALSE);
    }
    button->SetFlatBorder(FALSE, FALSE);
    button->Invalidate(TRUE);
  }
  return TRUE;
}

void CButtonTestDlg::OnPaint() {
  // Has to be constructed even for the plain fill: CPaintDC validates the update region, and
  // without it WM_PAINT would keep coming.
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (!m_bGradient) {
    dc.FillSolidRect(&rc, m_clrBack);
    return;
  }
  // Each pixel depends on its position, so a see-through button that copied its backdrop from the
  // wrong place would look different.
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) dc.SetPixel(x, y, Gradient(x, y));
  }
}

// Stores the focus window as it is during the click, since it may have moved by the time a test
// looks.
void CButtonTestDlg::Clicked(int id) { m_clicks.push_back({id, ::GetFocus()}); }
void CButtonTestDlg::OnNumberClicked() { Clicked(IDC_NUMBER); }
void CButtonTestDlg::OnNextClicked() { Clicked(IDC_NEXT); }
void CButtonTestDlg::OnCheckClicked() { Clicked(IDC_CHECK); }
void CButtonTestDlg::OnWideClicked() { Clicked(IDC_WIDE); }
void CButtonTestDlg::OnRawDoubleClicked() { m_doubleClicks.push_back(IDC_RAW); }
void CButtonTestDlg::OnMenuFirst() { m_menuCommands.push_back(kMenuFirst); }
void CButtonTestDlg::OnMenuSecond() { m_menuCommands.push_back(kMenuSecond); }

LRESULT CButtonTestDlg::OnMenuNotify(WPARAM wParam, LPARAM) {
  m_menuNotifies.push_back(reinterpret_cast<HMENU>(wParam));
  return 0;
}

void ButtonTest::SetUp() {
  // Static, so the module is installed once per process however often SetUp runs, Restart
  // included.
  static const HINSTANCE module = plat::res::InstallModule(ResourceFile());
  ASSERT_NE(module, nullptr);
  auto host = std::make_unique<plat::host::HeadlessHost>();
  // The plain pointer is taken before the move, which empties host and gives ownership to the
  // window system.
  host_ = host.get();
  plat::user::AttachHost(std::move(host));
  host_->SetIdle([this] { OnIdle(); });
  dlg_ = std::make_unique<CButtonTestDlg>();
}

void ButtonTest::TearDown() {
  // The dialog goes first, while the window system it uses is still running.
  dlg_.reset();
  plat::user::Shutdown();
}

// Replaces both the host and the dialog, so references to buttons taken before this call are no
// longer valid.
void ButtonTest::Restart() {
  TearDown();
  SetUp();
}

// Blocks until OnIdle ends the dialog. With no steps, the dialog opens and closes at the first
// idle call that finds its window.
void ButtonTest::Run(std::vector<Step> steps) {
  steps_ = std::move(steps);
  next_ = 0;
  result_ = dlg_->DoModal();
}

// Each step is followed by a desktop event so that the script does not run
// dry; the end of the dialog also needs a message to wake its loop.
void ButtonTest::OnIdle() {
  // Idle calls can come before the dialog has a window or after it has gone; no step is used up
  // then.
  if (!dlg_->GetSafeHwnd()) return;
  const plat::host::WindowId window = DialogHostWindow();
  if (next_ < steps_.size()) {
    // The step is copied and next_ advanced before the call, so if a step runs a message loop of
    // its own, the next idle call goes on to the following step instead of repeating this one.
    const Step step = steps_[next_++];
    step();
  } else {
    dlg_->EndDialog(IDOK);
    dlg_->PostMessage(WM_NULL);
  }
  host_->PushWindowEvent(window, plat::host::EventKind::Exposed);
}

plat::host::WindowId ButtonTest::DialogHostWindow() const {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(dlg_->GetSafeHwnd());
  // Gives 0 if the dialog has no window.
  return w && w->top ? w->top->hostWindow : 0;
}

// Turns a point in the control's client area into one in the dialog's, the form in which the host
// events and the snapshot are addressed.
POINT ButtonTest::InDialog(CWnd& wnd, POINT pt) const {
  ::MapWindowPoints(wnd.GetSafeHwnd(), dlg_->GetSafeHwnd(), &pt, 1);
  return pt;
}

void ButtonTest::MoveTo(CWnd& wnd, POINT pt) { host_->PushMouseMove(DialogHostWindow(), InDialog(wnd, pt)); }
void ButtonTest::Press(CWnd& wnd, POINT pt) { host_->PushMousePress(DialogHostWindow(), InDialog(wnd, pt)); }
void ButtonTest::Release(CWnd& wnd, POINT pt) { host_->PushMouseRelease(DialogHostWindow(), InDialog(wnd, pt)); }
void ButtonTest::ClickAt(CWnd& wnd, POINT pt) { host_->PushClick(DialogHostWindow(), InDialog(wnd, pt)); }
void ButtonTest::DoubleClickAt(CWnd& wnd, POINT pt) {
  host_->PushDoubleClick(DialogHostWindow(), InDialog(wnd, pt));
}
void ButtonTest::Key(UINT vk) { host_->PushKeyPress(DialogHostWindow(), vk); }

POINT ButtonTest::Centre(CWnd& wnd) {
  CRect rc;
  wnd.GetClientRect(&rc);
  return {rc.right / 2, rc.bottom / 2};
}

// Reads the picture held by the host, not the button's own state, and gives CLR_INVALID if there
// is no snapshot or the point lies outside it.
COLORREF ButtonTest::Shown(CWnd& wnd, POINT pt) const {
  const plat::Surface* shown = host_->Snapshot(DialogHostWindow());
  const POINT at = InDialog(wnd, pt);
  if (!shown || !shown->Contains(at.x, at.y)) return CLR_INVALID;
  return plat::ColorFromPixel(shown->Row(at.y)[at.x]);
}

std::optional<plat::Surface> ButtonTest::ShownImage(CWnd& wnd) const {
  CRect rc;
  wnd.GetClientRect(&rc);
  std::optional<plat::Surface> image = plat::Surface::Create(rc.Width(), rc.Height());
  if (!image) return image;
  for (int y = 0; y < rc.Height(); ++y) {
    for (int x = 0; x < rc.Width(); ++x) image->Row(y)[x] = plat::PixelFromColor(Shown(wnd, {x, y}));
  }
  return image;
}

// True only if an erase is pending and the bounds of the update area span the whole window. A
// request for just part of the button gives false, so a false result doesn't prove that nothing is
// pending.
bool ButtonTest::RepaintRequested(CWnd& wnd) {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(wnd.GetSafeHwnd());
  if (!w || w->update.Empty() || !w->eraseNeeded) return false;
  const RECT bounds = w->update.Area().Bounds();
  return bounds.left == 0 && bounds.top == 0 && bounds.right == w->Width() && bounds.bottom == w->Height();
}

void ButtonTest::ForgetRepaints(CWnd& wnd) { ::ValidateRect(wnd.GetSafeHwnd(), nullptr); }

::testing::AssertionResult SameImage(const plat::Surface& shown, const plat::Surface& expected) {
  if (shown.Width() != expected.Width() || shown.Height() != expected.Height()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  int differences = 0;
  std::ostringstream first;
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      const COLORREF a = plat::ColorFromPixel(shown.Row(y)[x]);
      const COLORREF b = plat::ColorFromPixel(expected.Row(y)[x]);
      // The counter is raised for every differing pixel, but only the first five are written out,
      // which keeps the message short while the total stays exact.
      if (a != b && differences++ < 5) first << " (" << x << "," << y << ") shown " << std::hex << a << " expected " << b << std::dec;
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ:" << first.str();
}

// The third initialiser selects the bitmap into the DC, so old_ depends on both members before it;
// initialisation follows their order of declaration.
Canvas::Canvas(int cx, int cy, COLORREF fill)
    : hdc_(::CreateCompatibleDC(nullptr)), bitmap_(::CreateBitmap(cx, cy, 1, 32, nullptr)), old_(::SelectObject(hdc_, bitmap_)) {
  const RECT rc{0, 0, cx, cy};
  const HBRUSH brush = ::CreateSolidBrush(fill);
  ::FillRect(hdc_, &rc, brush);
  ::DeleteObject(brush);
}

// The old bitmap is selected back first, because a bitmap should not be deleted while a DC still
// holds it.
Canvas::~Canvas() {
  ::SelectObject(hdc_, old_);
  ::DeleteObject(bitmap_);
  ::DeleteDC(hdc_);
}

plat::Surface Canvas::Image() const { return std::move(*plat::gdi::DcImage(hdc_)); }

HICON PaintedIcon(int cx, int cy, const std::function<void(HDC)>& paint) {
  const HBITMAP mask = ::CreateBitmap(cx, cy, 1, 1, nullptr);
  const HBITMAP image = ::CreateBitmap(cx, cy, 1, 32, nullptr);
  const HDC hdc = ::CreateCompatibleDC(nullptr);
  const HGDIOBJ old = ::SelectObject(hdc, image);
  // Runs with the 32-bit image selected, so the callback draws straight into the icon's colours;
  // the image is deselected before the icon is built from it.
  paint(hdc);
  ::SelectObject(hdc, old);
  ::DeleteDC(hdc);
  ICONINFO info{TRUE, 0, 0, mask, image};
  // CreateIconIndirect copies both bitmaps, so they are deleted here and the caller has only the
  // icon to destroy.
  const HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(mask);
  ::DeleteObject(image);
  return icon;
}

HICON SolidIcon(int cx, int cy, COLORREF clr) {
  return PaintedIcon(cx, cy, [&](HDC hdc) {
    const RECT rc{0, 0, cx, cy};
    const HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(hdc, &rc, brush);
    ::DeleteObject(brush);
  });
}

}  // namespace controls_test
