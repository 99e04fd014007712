// Modal dialogs: how they end, where they open, data exchange, and handlers
// that fail.
#include "gdi/inspect.h"
#include "host/host.h"
#include "mfc/library_state.h"
#include "test_support.h"
#include "user/window_system.h"

namespace mfc_test {
namespace {

// Each test opens a real modal dialog through RunModal or DoModal and checks the result that comes
// back. The steps given to RunModal run while the dialog is open, so anything that needs the
// window is read there and copied into locals for checking afterwards. The small dialog classes
// keep counters and results in public fields, which stay readable once the window is gone because
// the C++ object outlives it. The last test compares counts of live windows and drawing objects
// before and after a dialog.
class Dialogs : public ClassLibraryTest {};

TEST_F(Dialogs, DoModalReturnsWhatEndedTheDialog) {
  struct Case {
    const char* how;
    // The table's lambdas capture nothing, so the fixture is passed in to give them its input
    // helpers.
    std::function<void(ClassLibraryTest&, CDialog&)> end;
    INT_PTR expected;
  };
  const Case cases[] = {
      {"Escape", [](ClassLibraryTest& t, CDialog& d) { t.Key(d, VK_ESCAPE); }, IDCANCEL},
      {"close box",
       [](ClassLibraryTest& t, CDialog& d) { t.Host().PushWindowEvent(t.HostWindow(d), plat::host::EventKind::CloseRequested); },
       IDCANCEL},
      {"Alt+F4",
       [](ClassLibraryTest& t, CDialog& d) {
         // Alt has to be down before F4 arrives and is released afterwards; without it F4 would be
         // an ordinary key.
         t.Host().PushKeyDown(t.HostWindow(d), VK_MENU);
         t.Host().PushKeyPress(t.HostWindow(d), VK_F4);
         t.Host().PushKeyUp(t.HostWindow(d), VK_MENU);
       },
       IDCANCEL},
      {"Enter on the default button", [](ClassLibraryTest& t, CDialog& d) { t.Key(d, VK_RETURN); }, IDOK},
      {"a click on OK", [](ClassLibraryTest& t, CDialog& d) { t.Click(*d.GetDlgItem(IDOK), {5, 5}); }, IDOK},
      {"EndDialog", [](ClassLibraryTest&, CDialog& d) { d.EndDialog(42); }, 42},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so the null handle checked below comes from this case's own
    // close.
    CDialog dialog(IDD_AT_ORIGIN);
    EXPECT_EQ(RunModal(dialog, {[&] { c.end(*this, dialog); }}), c.expected) << c.how;
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.how;
  }
}

TEST_F(Dialogs, AQuitRequestEndsTheDialogWithMinusOneAndIsPassedOn) {
  CDialog dialog(IDD_AT_ORIGIN);
  // No steps: the host's script ends at once, which asks the application to
  // quit.
  EXPECT_EQ(RunModal(dialog, {}), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  MSG msg;
  // PM_REMOVE also takes the quit message off the queue, where it would otherwise still be waiting
  // after this test.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Dialogs, AMissingTemplateFailsWithMinusOne) {
  CDialog dialog(4242);
  // Called directly, without steps, since there is never a window for a step to act on.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Dialogs, ADialogAtTheOriginWithoutOwnerOpensCentredOnTheWorkArea) {
  // The area's centre is (600, 390). Its corner is not at zero, so centring that ignored the
  // area's offset would give a different position.
  const RECT area{100, 40, 1100, 740};
  Host().SetWorkArea(area);
  struct Case {
    UINT id;
    bool centredByTheLibrary;
  };
  for (const Case& c : {Case{IDD_AT_ORIGIN, true}, Case{IDD_PLACED, false}, Case{IDD_CENTER_STYLE, false}}) {
    CDialog dialog(c.id);
    RECT rect{};
    // The left and top that the IDD_PLACED template is expected to hold, in dialog units.
    // MapDialogRect converts them to pixels by the dialog's font, so it has to run in the step,
    // while the window exists.
    RECT units{20, 10, 0, 0};
    RunModal(dialog, {[&] {
               dialog.GetWindowRect(&rect);
               MapDialogRect(dialog, &units);
               dialog.EndDialog(IDOK);
             }});
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (c.centredByTheLibrary) {
      // A window 200 wide and 100 high would open at 600 - 100 = 500 and 390 - 50 = 340.
      EXPECT_EQ(rect.left, (area.left + area.right) / 2 - w / 2);
      EXPECT_EQ(rect.top, (area.top + area.bottom) / 2 - h / 2);
    } else if (c.id == IDD_PLACED) {
      // Left where its template puts it, on the screen.
      EXPECT_EQ(rect.left, units.left);
      EXPECT_EQ(rect.top, units.top);
    } else {
      // The dialog manager centres a DS_CENTER dialog itself; the library
      // leaves it there.
      EXPECT_LE(std::abs(rect.left - ((area.left + area.right) / 2 - w / 2)), 1);
      // One pixel of slack, because halving can round either way: for a width of 201, 600 - 201 /
      // 2 is 500, but (1200 - 201) / 2 is 499.
      EXPECT_LE(std::abs(rect.top - ((area.top + area.bottom) / 2 - h / 2)), 1);
    }
  }
}

TEST_F(Dialogs, CentringKeepsAWindowLargerThanTheWorkAreaAtItsTopLeftCorner) {
  // The area is 190 by 100 with its centre at x = 105. Plain centring would put a window 300 wide
  // at 105 - 150 = -45, outside the area, so the position has to be held at the corner.
  const RECT area{10, 20, 200, 120};
  Host().SetWorkArea(area);
  CDialog dialog(IDD_AT_ORIGIN);
  RECT rect{};
  RunModal(dialog, {[&] {
             dialog.GetWindowRect(&rect);
             dialog.EndDialog(IDOK);
           }});
  EXPECT_EQ(rect.left, area.left);
  EXPECT_EQ(rect.top, area.top);
}

// A dialog that opens another over itself from a button.
class COwnerDialog : public CDialog {
 public:
  COwnerDialog() : CDialog(IDD_AT_ORIGIN) {}
  // A member rather than a local of OnPush, so that a step can reach the inner window while OnPush
  // is still waiting for it.
  CDialog m_inner{IDD_CENTER_STYLE, this};
  INT_PTR innerResult = 0;

 protected:
  // DoModal returns only when the inner dialog ends, so the test's second step runs while this
  // call is still on the stack, and innerResult is set after that step.
  void OnPush() { innerResult = m_inner.DoModal(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDialog, CDialog)
  ON_BN_CLICKED(IDC_PUSH, &COwnerDialog::OnPush)
END_MESSAGE_MAP()

TEST_F(Dialogs, AModalDialogDisablesItsOwnerWhileItRuns) {
  COwnerDialog outer;
  // The first step clicks, the second runs with the inner dialog open, and the third after it has
  // closed.
  RunModal(outer, {[&] { Click(*outer.GetDlgItem(IDC_PUSH), {5, 5}); },
                   [&] {
                     // A failed ASSERT leaves this step only, not the test, and keeps the lines
                     // below from using a null window.
                     ASSERT_NE(outer.m_inner.m_hWnd, nullptr);
                     EXPECT_EQ(::GetWindow(outer.m_inner, GW_OWNER), outer.m_hWnd);
                     EXPECT_FALSE(outer.IsWindowEnabled());
                     EXPECT_EQ(CWnd::GetActiveWindow(), &outer.m_inner);
                     outer.m_inner.EndDialog(IDCANCEL);
                   },
                   [&] {
                     // The owner must be enabled again before the inner window goes, or activation
                     // could pass to some other window.
                     EXPECT_TRUE(outer.IsWindowEnabled());
                     EXPECT_EQ(CWnd::GetActiveWindow(), &outer);
                     outer.EndDialog(IDOK);
                   }});
  EXPECT_EQ(outer.innerResult, IDCANCEL);
}

// A dialog that moves itself in OnInitDialog stays where it put itself.
class CSelfPlacingDialog : public CDialog {
 public:
  CSelfPlacingDialog() : CDialog(IDD_AT_ORIGIN) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The flags make the zero size and the null insert-after window ignored. This template would
    // otherwise be centred, so the move alone accounts for the final position.
    SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
};

TEST_F(Dialogs, ADialogThatPlacesItselfIsNotCentred) {
  CSelfPlacingDialog dialog;
  RECT rect{};
  RunModal(dialog, {[&] {
             dialog.GetWindowRect(&rect);
             dialog.EndDialog(IDOK);
           }});
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
}

// Data exchange: controls bound once, a missing control fails the dialog.
class CBindingDialog : public CDialog {
 public:
  explicit CBindingDialog(int id) : CDialog(IDD_AT_ORIGIN), id_(id) {}
  CButton m_btn;
  int exchanges = 0;
  // Starts as neither TRUE nor FALSE, so an OnInitDialog that never ran cannot pass for an answer.
  BOOL initResult = -1;
  BOOL OnInitDialog() override {
    // The base class runs the first data exchange, which calls DoDataExchange and so binds m_btn.
    initResult = CDialog::OnInitDialog();
    return initResult;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    ++exchanges;
    DDX_Control(pDX, id_, m_btn);
  }

 private:
  int id_;
};

TEST_F(Dialogs, DDXControlBindsOnceAndAMissingControlFailsTheDialog) {
  CBindingDialog bound(IDC_PUSH);
  HWND first = nullptr;
  RunModal(bound, {[&] {
             first = bound.m_btn.m_hWnd;
             EXPECT_EQ(first, ::GetDlgItem(bound, IDC_PUSH));
             // Binding again leaves the object as it is.
             EXPECT_TRUE(bound.UpdateData(TRUE));
             EXPECT_EQ(bound.m_btn.m_hWnd, first);
             EXPECT_EQ(CWnd::FromHandlePermanent(first), &bound.m_btn);
             bound.EndDialog(IDOK);
           }});
  EXPECT_EQ(bound.initResult, TRUE);
  // One exchange from OnInitDialog and one from UpdateData(TRUE).
  EXPECT_EQ(bound.exchanges, 2);

  CBindingDialog missing(4242);
  EXPECT_EQ(RunModal(missing, {}), -1);
  // An empty script gives -1 as well, so this FALSE is what ties the result to the missing
  // control.
  EXPECT_EQ(missing.initResult, FALSE);
}

// OK saves the data first and stays open when that fails.
class CSavingDialog : public CDialog {
 public:
  CSavingDialog() : CDialog(IDD_AT_ORIGIN) {}
  bool failSave = true;
  int saves = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // The exchange that fills the dialog at its start also comes through here; leaving early keeps
    // it out of the count and lets the dialog open.
    if (!pDX->m_bSaveAndValidate) return;
    ++saves;
    if (failSave) pDX->Fail();
  }
};

TEST_F(Dialogs, OKSavesTheDataAndClosesOnlyWhenThatWorks) {
  CSavingDialog dialog;
  // SendMessage returns after the OK handling is over, so the next step can tell whether the
  // dialog survived it.
  const INT_PTR result = RunModal(dialog, {[&] { dialog.SendMessage(WM_COMMAND, IDOK); },
                                           [&] {
                                             EXPECT_NE(dialog.m_hWnd, nullptr);
                                             dialog.failSave = false;
                                             dialog.SendMessage(WM_COMMAND, IDOK);
                                           }});
  EXPECT_EQ(result, IDOK);
  // The refused save and the one that worked.
  EXPECT_EQ(dialog.saves, 2);
}

// A handler that throws the library's exception does not take the dialog
// down: the paint request is done with and the dialog goes on.
class CFailingPaintDialog : public CDialog {
 public:
  CFailingPaintDialog() : CDialog(IDD_AT_ORIGIN) {}
  int paints = 0;

 protected:
  // Throws without creating a paint DC, so nothing here validates the window. If the library did
  // not do that, the paint request would keep coming back and the count would pass 1.
  void OnPaint() {
    ++paints;
    AfxThrowResourceException();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingPaintDialog, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(Dialogs, AHandlerThatThrowsEndsItsMessageQuietly) {
  CFailingPaintDialog dialog;
  const INT_PTR result = RunModal(dialog, {[&] { Key(dialog, VK_ESCAPE); }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.paints, 1);
}

// Nothing of a dialog outlives it: windows, drawing objects and the
// library's temporary objects are back to where they were.
class CDrawingDialog : public CDialog {
 public:
  CDrawingDialog() : CDialog(IDD_AT_ORIGIN) {}
  // A control does not own the font it is given, so the font is a member and lives until after the
  // window is gone.
  CFont m_font;
  CBrush m_brush{RGB(1, 2, 3)};
  CButton m_btn;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_PUSH, m_btn); }
  BOOL OnInitDialog() override {
    // Has to come first: its data exchange binds m_btn, which SetFont below needs.
    CDialog::OnInitDialog();
    LOGFONTW lf{};
    lf.lfHeight = 20;
    m_font.CreateFontIndirect(&lf);
    m_btn.SetFont(&m_font);
    return TRUE;
  }
  void OnPaint() {
    CPaintDC dc(this);
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    // The pen is destroyed before dc, in reverse order of declaration, and must not be selected in
    // a DC when it is deleted.
    dc.SelectObject(oldPen);
    CClientDC client(&m_btn);
    CDC memory;
    memory.CreateCompatibleDC(&client);
    CBitmap bitmap;
    // Made for the window's DC, because a new memory DC holds a monochrome bitmap and one
    // compatible with it would be monochrome too.
    bitmap.CreateCompatibleBitmap(&client, 4, 4);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillRect(CRect(0, 0, 4, 4), &m_brush);
    client.BitBlt(0, 0, 4, 4, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
    // No object is bound to the label, so this makes a temporary wrapper, the kind the test later
    // expects to be gone.
    CWnd::FromHandle(::GetDlgItem(m_hWnd, IDC_LABEL))->GetFont();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawingDialog, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(Dialogs, NoWindowObjectOrHandleOutlivesTheDialog) {
  // The first dialog makes what the window system keeps for good once made
  // (shared system cursors and icons); the count starts after it.
  {
    CDrawingDialog warmUp;
    RunModal(warmUp, {[&] { Key(warmUp, VK_ESCAPE); }});
  }
  const std::size_t windows = plat::user::WindowSystem::Get().windows.Size();
  const std::size_t objects = plat::gdi::LiveObjectCount();
  {
    // The inner scope destroys the dialog object with its font and brush before the counts are
    // compared.
    CDrawingDialog dialog;
    EXPECT_EQ(RunModal(dialog, {[&] {
                                  // What the paint made for handles nobody wraps is gone by now,
                                  // the application having been idle since.
                                  const plat::mfc::LibraryState& s = plat::mfc::Library();
                                  EXPECT_EQ(s.windows.TemporaryCount(), 0u);
                                  EXPECT_EQ(s.dcs.TemporaryCount(), 0u);
                                  EXPECT_EQ(s.gdiObjects.TemporaryCount(), 0u);
                                  Key(dialog, VK_ESCAPE);
                                }}),
              IDCANCEL);
  }
  EXPECT_EQ(plat::user::WindowSystem::Get().windows.Size(), windows);
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
}

}  // namespace
}  // namespace mfc_test
