// Message maps: lookup order, reflection to controls, pre-translation,
// subclassing and command routing, driven by real input where it shows.
#include <algorithm>
#include <iterator>
#include <string>

#include "test_support.h"

namespace mfc_test {
namespace {

// Lookup: the derived map before the base's, the first matching entry of a
// map before later ones.
class CBaseDialog : public CDialog {
 public:
  CBaseDialog() : CDialog(IDD_AT_ORIGIN) {}

 protected:
  LRESULT OnBaseFirst(WPARAM, LPARAM) { return 10; }
  LRESULT OnBaseSecond(WPARAM, LPARAM) { return 20; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseDialog, CDialog)
  ON_MESSAGE(WM_APP + 1, &CBaseDialog::OnBaseFirst)
  ON_MESSAGE(WM_APP + 2, &CBaseDialog::OnBaseSecond)
END_MESSAGE_MAP()

class CDerivedDialog : public CBaseDialog {
 protected:
  LRESULT OnDerivedFirst(WPARAM, LPARAM) { return 11; }
  LRESULT OnDerivedDuplicate(WPARAM, LPARAM) { return 12; }
  LRESULT OnDerivedThird(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam) + lParam; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedDialog, CBaseDialog)
  ON_MESSAGE(WM_APP + 1, &CDerivedDialog::OnDerivedFirst)
  ON_MESSAGE(WM_APP + 1, &CDerivedDialog::OnDerivedDuplicate)
  ON_MESSAGE(WM_APP + 3, &CDerivedDialog::OnDerivedThird)
END_MESSAGE_MAP()

class MessageMaps : public ClassLibraryTest {};

TEST_F(MessageMaps, TheDerivedMapIsSearchedFirstAndTheFirstEntryWins) {
  CDerivedDialog dialog;
  struct Case {
    UINT message;
    LRESULT expected;
  };
  const Case cases[] = {
      {WM_APP + 1, 11},  // derived over base, first over the duplicate
      {WM_APP + 2, 20},  // only the base has it
      {WM_APP + 3, 7},   // the parameters reach the handler
      {WM_APP + 4, 0},   // nobody: the dialog's default processing
  };
  // Twice: what a lookup found, or that it found nothing, is kept and must
  // answer the same.
  // Many more messages than lookups are kept share their places, and each
  // still finds its own.
  RunModal(dialog, {[&] {
             for (int pass = 0; pass < 2; ++pass) {
               for (const Case& c : cases) EXPECT_EQ(dialog.SendMessage(c.message, 3, 4), c.expected) << c.message;
             }
             for (int pass = 0; pass < 2; ++pass) {
               for (UINT message = WM_APP; message < WM_APP + 1000; ++message) {
                 const auto it = std::find_if(std::begin(cases), std::end(cases),
                                              [&](const Case& c) { return c.message == message; });
                 ASSERT_EQ(dialog.SendMessage(message, 3, 4), it == std::end(cases) ? 0 : it->expected) << message;
               }
             }
             dialog.EndDialog(IDOK);
           }});
  // The same messages to the base class: its own entries, not the derived
  // class's kept ones.
  CBaseDialog base;
  RunModal(base, {[&] {
             EXPECT_EQ(base.SendMessage(WM_APP + 1, 3, 4), 10);
             EXPECT_EQ(base.SendMessage(WM_APP + 3, 3, 4), 0);
             base.EndDialog(IDOK);
           }});
}

// A button that reports its own click before its parent does.
class CReflectingButton : public CButton {
 public:
  BOOL stop = FALSE;

 protected:
  BOOL OnClickedReflect() {
    Log().push_back("button");
    return stop;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingButton::OnClickedReflect)
END_MESSAGE_MAP()

// ON_CONTROL_REFLECT: the control takes the notification for itself.
class CConsumingButton : public CButton {
 protected:
  void OnClicked() { Log().push_back("button"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CConsumingButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CConsumingButton::OnClicked)
END_MESSAGE_MAP()

template <class Button>
class CClickDialog : public CBoundDialog<Button> {
 protected:
  void OnPush() {
    Log().push_back("dialog");
    this->EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_TEMPLATE_MESSAGE_MAP(CClickDialog, Button, CBoundDialog<Button>)
  ON_BN_CLICKED(IDC_PUSH, &CClickDialog::OnPush)
END_MESSAGE_MAP()

TEST_F(MessageMaps, AReflectedClickReachesTheButtonFirstAndTheDialogUnlessTheButtonKeepsIt) {
  struct Case {
    BOOL stop;
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{FALSE, {"button", "dialog"}}, Case{TRUE, {"button"}}}) {
    Log().clear();
    CClickDialog<CReflectingButton> dialog;
    dialog.m_control.stop = c.stop;
    const INT_PTR result = RunModal(dialog, {[&] { Click(dialog.m_control, Centre(dialog.m_control)); },
                                             [&] { dialog.EndDialog(IDCANCEL); }});
    EXPECT_EQ(Log(), c.expected) << c.stop;
    EXPECT_EQ(result, c.stop ? IDCANCEL : IDOK);
  }
}

TEST_F(MessageMaps, APlainReflectedHandlerKeepsTheNotificationFromTheParent) {
  CClickDialog<CConsumingButton> dialog;
  RunModal(dialog, {[&] { Click(dialog.m_control, Centre(dialog.m_control)); }, [&] { dialog.EndDialog(IDCANCEL); }});
  EXPECT_EQ(Log(), std::vector<std::string>{"button"});
}

// Subclassing: the object hears nothing before PreSubclassWindow has run, and
// what PreSubclassWindow causes reaches only the window's own procedure.
class CProbeButton : public CButton {
 public:
  DWORD styleAfterPreSubclass = 0;

 protected:
  void PreSubclassWindow() override {
    Log().push_back("PreSubclassWindow");
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    styleAfterPreSubclass = GetStyle();
    CButton::PreSubclassWindow();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    Log().push_back("message " + std::to_string(message));
    return CButton::WindowProc(message, wParam, lParam);
  }
};

TEST_F(MessageMaps, PreSubclassWindowRunsBeforeTheObjectSeesAnyMessage) {
  CBoundDialog<CProbeButton, IDC_SECOND> dialog;
  HWND probe = nullptr;
  RunModal(dialog, {[&] {
             probe = dialog.m_control.m_hWnd;
             dialog.EndDialog(IDOK);
           }});
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "PreSubclassWindow");
  for (const std::string& entry : Log()) {
    EXPECT_NE(entry, "message " + std::to_string(WM_STYLECHANGING));
    EXPECT_NE(entry, "message " + std::to_string(WM_STYLECHANGED));
  }
  // The window's procedure took the change.
  EXPECT_EQ(dialog.m_control.styleAfterPreSubclass & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_NE(probe, nullptr);
  // The window went with the dialog, and the object let go of it.
  EXPECT_EQ(dialog.m_control.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(probe));
}

// Pre-translation: from the message's window up to the main window.
class CWalkButton : public CButton {
 public:
  BOOL take = FALSE;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) Log().push_back("button");
    return pMsg->message == WM_KEYDOWN && take;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) Log().push_back("dispatched");
    return CButton::WindowProc(message, wParam, lParam);
  }
};

class CWalkDialog : public CBoundDialog<CWalkButton> {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) Log().push_back("dialog");
    return CDialog::PreTranslateMessage(pMsg);
  }
};

TEST_F(MessageMaps, PreTranslationWalksFromTheTargetUpAndStopsAtTheFirstTaker) {
  struct Case {
    BOOL buttonTakes;
    std::vector<std::string> expected;
  };
  // The dialog's own pre-translation hands the key to IsDialogMessage, which
  // dispatches it.
  for (const Case& c : {Case{FALSE, {"button", "dialog", "dispatched"}}, Case{TRUE, {"button"}}}) {
    Log().clear();
    CWalkDialog dialog;
    dialog.m_control.take = c.buttonTakes;
    RunModal(dialog, {[&] {
                        dialog.m_control.SetFocus();
                        Key(dialog, 'A');
                      },
                      [&] { dialog.EndDialog(IDOK); }});
    EXPECT_EQ(Log(), c.expected) << c.buttonTakes;
  }
}

TEST_F(MessageMaps, SentMessagesAreNotPreTranslated) {
  CWalkDialog dialog;
  RunModal(dialog, {[&] {
             dialog.m_control.SendMessage(WM_KEYDOWN, 'A', 0);
             dialog.EndDialog(IDOK);
           }});
  EXPECT_EQ(Log(), std::vector<std::string>{"dispatched"});
}

// F1 ends as ID_HELP in the application's message map.
TEST_F(MessageMaps, F1InTheDialogReachesTheApplicationsHelpCommand) {
  struct Case {
    bool dialogIsMainWindow;
    int expectedRequests;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    App().helpRequests = 0;
    CDialog dialog(IDD_AT_ORIGIN);
    App().m_pMainWnd = c.dialogIsMainWindow ? &dialog : nullptr;
    RunModal(dialog, {[&] { Key(dialog, VK_F1); }, [&] { dialog.EndDialog(IDOK); }});
    EXPECT_EQ(App().helpRequests, c.expectedRequests) << c.dialogIsMainWindow;
    // The end of the main window asked the application to quit.
    MSG quit;
    EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), c.dialogIsMainWindow ? TRUE : FALSE);
  }
}

// Colour changes reach the top-level window only; it passes them on to the
// objects of its controls.
class CColourProbe : public CButton {
 protected:
  void OnSysColorChange() {
    Log().push_back("colours");
    CButton::OnSysColorChange();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourProbe, CButton)
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

class CColourDialog : public CDialog {
 public:
  CColourDialog() : CDialog(IDD_AT_ORIGIN) {}
  CColourProbe m_btnPush;
  CColourProbe m_btnSecond;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_PUSH, m_btnPush);
    DDX_Control(pDX, IDC_SECOND, m_btnSecond);
  }
};

TEST_F(MessageMaps, ASystemColourChangeReachesEveryBoundControlOnce) {
  CColourDialog dialog;
  RunModal(dialog, {[&] { Host().PushSysColorChange(); }, [&] { dialog.EndDialog(IDOK); }});
  EXPECT_EQ(Log(), (std::vector<std::string>{"colours", "colours"}));
}

}  // namespace
}  // namespace mfc_test
