// Objects and windows: the handle map, attaching and subclassing, and the
// wrappers that need more than one call.
#include "afxcmn.h"
#include "mfc/handle_map.h"
#include "mfc/library_state.h"
#include "test_support.h"

namespace mfc_test {
namespace {

// Tests how window objects and handles are bound, and the wrappers built on that binding. The
// handle map is first tried alone with plain integers; the other cases open a real dialog through
// RunModal and do their checks inside its steps, since the controls exist only while it runs. Each
// of those scripts has to call EndDialog itself to finish with a result of its own.
class Windows : public ClassLibraryTest {};

// The map keeps its last answer and the nodes of removed entries: neither
// may show through once the entries change.
TEST(HandleMaps, LookupsFollowEveryChangeOfThePermanentEntries) {
  plat::mfc::HandleMap<int, int> map;
  int x = 0, y = 0, z = 0;
  // Asking before anything is added makes "none" the last answer for 1, which the entry added next
  // must replace.
  EXPECT_EQ(map.FindPermanent(1), nullptr);
  EXPECT_TRUE(map.AddPermanent(1, &x));
  EXPECT_EQ(map.FindPermanent(1), &x);
  map.RemovePermanent(1, &y);  // not the object bound: stays
  EXPECT_EQ(map.FindPermanent(1), &x);
  map.RemovePermanent(1, &x);
  EXPECT_EQ(map.FindPermanent(1), nullptr);
  // The freed node serves the next entry; a second object for the same
  // handle is refused and its node kept for the one after.
  EXPECT_TRUE(map.AddPermanent(2, &y));
  EXPECT_TRUE(map.AddPermanent(5, &z));
  // Two nodes are now free. Handle 3 takes one, the refused second object for 3 must give the
  // other back, and handle 4 then uses it.
  map.RemovePermanent(2, &y);
  map.RemovePermanent(5, &z);
  EXPECT_TRUE(map.AddPermanent(3, &y));
  EXPECT_FALSE(map.AddPermanent(3, &z));
  EXPECT_EQ(map.FindPermanent(3), &y);
  EXPECT_TRUE(map.AddPermanent(4, &z));
  EXPECT_EQ(map.FindPermanent(4), &z);
  EXPECT_EQ(map.FindPermanent(2), nullptr);
  EXPECT_EQ(map.FindPermanent(5), nullptr);
  // Of the handles 1 to 5 only 3 and 4 are still bound; the refused entry must not be counted.
  EXPECT_EQ(map.PermanentCount(), 2u);
}

TEST_F(Windows, FromHandleGivesThePermanentObjectElseATemporaryOneFreedAtIdle) {
  CDialog dialog(IDD_AT_ORIGIN);
  RunModal(dialog, {[&] {
             EXPECT_EQ(CWnd::FromHandle(dialog.m_hWnd), &dialog);
             const HWND push = ::GetDlgItem(dialog, IDC_PUSH);
             CWnd* temporary = CWnd::FromHandle(push);
             ASSERT_NE(temporary, nullptr);
             EXPECT_EQ(CWnd::FromHandle(push), temporary);
             EXPECT_EQ(CWnd::FromHandlePermanent(push), nullptr);
             EXPECT_EQ(dialog.GetDlgItem(IDC_PUSH), temporary);
             // Only the button counts: the dialog's own object is permanent, and the repeated
             // lookups returned the same temporary one.
             EXPECT_EQ(plat::mfc::Library().windows.TemporaryCount(), 1u);
             EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
             // Anything but a live window gets no object.
             EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x1234)), nullptr);
             // Gives the modal loop a message to handle, so that it passes through idle again
             // before the next step counts the temporary objects.
             dialog.PostMessage(WM_NULL);
           },
           [&] {
             EXPECT_EQ(plat::mfc::Library().windows.TemporaryCount(), 0u);
             dialog.EndDialog(IDOK);
           }});
}

TEST_F(Windows, AWindowHasOneObjectAndAnObjectOneWindow) {
  CDialog dialog(IDD_AT_ORIGIN);
  RunModal(dialog, {[&] {
             const HWND push = ::GetDlgItem(dialog, IDC_PUSH);
             const HWND second = ::GetDlgItem(dialog, IDC_SECOND);
             CButton first;
             CButton other;
             EXPECT_TRUE(first.SubclassWindow(push));
             EXPECT_FALSE(other.SubclassWindow(push));  // the window has an object
             EXPECT_FALSE(first.Attach(second));        // the object has a window
             EXPECT_FALSE(other.Attach(nullptr));
             // Releasing the window frees both sides of the binding, which is why the other object
             // can attach to it next.
             EXPECT_EQ(first.UnsubclassWindow(), push);
             EXPECT_TRUE(other.Attach(push));
             EXPECT_EQ(other.Detach(), push);
             EXPECT_EQ(CWnd::FromHandlePermanent(push), nullptr);
             // A plain button again: its own procedure, no object.
             EXPECT_TRUE(first.SubclassWindow(push));
             EXPECT_EQ(CWnd::FromHandlePermanent(push), &first);
             // The object must let go before it leaves scope, as a CWnd destroyed with a window
             // still attached destroys that window too.
             first.UnsubclassWindow();
             dialog.EndDialog(IDOK);
           }});
}

TEST_F(Windows, RectanglesMapBetweenScreenAndClientInBothDirections) {
  CDialog dialog(IDD_AT_ORIGIN);
  RunModal(dialog, {[&] {
             CWnd* push = dialog.GetDlgItem(IDC_PUSH);
             // Dialog units, turned into pixels by MapDialogRect, so the expected size follows the
             // dialog's font instead of being fixed here.
             RECT units{10, 10, 50, 24};
             MapDialogRect(dialog, &units);
             for (const bool mirrored : {false, true}) {
               // The style is removed first and then added only in the second pass, so the loop
               // covers left-to-right and then mirrored.
               dialog.ModifyStyleEx(WS_EX_LAYOUTRTL, mirrored ? WS_EX_LAYOUTRTL : 0);
               CRect rect;
               push->GetWindowRect(&rect);
               dialog.ScreenToClient(&rect);
               // In a mirrored dialog client x grows leftwards, so mapping the two corners alone
               // would leave left greater than right; the wrapper has to swap them back.
               EXPECT_LT(rect.left, rect.right) << mirrored;
               EXPECT_EQ(rect.Width(), units.right - units.left) << mirrored;
               CRect back = rect;
               dialog.ClientToScreen(&back);
               CRect screen;
               push->GetWindowRect(&screen);
               EXPECT_EQ(back, screen) << mirrored;
               // Mirrored x counts from the opposite edge, so the template's position is compared
               // only in the plain pass.
               if (!mirrored) {
                 EXPECT_EQ(rect.TopLeft(), CPoint(units.left, units.top));
               }
             }
             dialog.EndDialog(IDOK);
           }});
}

TEST_F(Windows, TextGoesInAndComesBackWhole) {
  CDialog dialog(IDD_AT_ORIGIN);
  RunModal(dialog, {[&] {
             CWnd* label = dialog.GetDlgItem(IDC_LABEL);
             CString text;
             label->GetWindowText(text);
             EXPECT_EQ(text, L"Label");
             label->SetWindowText(L"W\u00e4hlen Sie mindestens 4 Zahlen");
             label->GetWindowText(text);
             EXPECT_EQ(text, L"W\u00e4hlen Sie mindestens 4 Zahlen");
             // Six places hold five characters and the terminator, so the longer text is cut to
             // five and the count returned leaves out the terminator.
             wchar_t buffer[6];
             EXPECT_EQ(label->GetWindowText(buffer, 6), 5);
             EXPECT_STREQ(buffer, L"W\u00e4hle");
             label->SetWindowText(L"");
             label->GetWindowText(text);
             EXPECT_TRUE(text.IsEmpty());
             dialog.EndDialog(IDOK);
           }});
}

TEST_F(Windows, ModifyStyleReportsWhetherAnythingChanged) {
  CDialog dialog(IDD_AT_ORIGIN);
  RunModal(dialog, {[&] {
             CWnd* push = dialog.GetDlgItem(IDC_PUSH);
             EXPECT_TRUE(push->ModifyStyle(0, WS_DISABLED));
             // The bit is already set, so the same request changes nothing and reports FALSE.
             EXPECT_FALSE(push->ModifyStyle(0, WS_DISABLED));
             EXPECT_FALSE(push->IsWindowEnabled());
             EXPECT_TRUE(push->ModifyStyle(WS_DISABLED, 0));
             EXPECT_TRUE(push->IsWindowEnabled());
             dialog.EndDialog(IDOK);
           }});
}

// A button's tooltip is owned by the dialog, stays hidden and goes with it.
class CTipButton : public CButton {
 public:
  CToolTipCtrl m_tip;
  BOOL created = FALSE;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // The tip needs the button's window as its parent, so it is made on the first message that
    // reaches the button and not in a constructor. The handle test keeps later messages from
    // creating it again.
    if (!m_tip.m_hWnd) {
      created = m_tip.Create(this);
      m_tip.Activate(FALSE);
      m_tip.SetMaxTipWidth(400);
    }
    m_tip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
  }
};

TEST_F(Windows, ATooltipIsOwnedByTheDialogHiddenAndGoesWithIt) {
  // Where the window system has no tooltip class, a plain one stands in.
  WNDCLASSW existing{};
  const bool standIn = !GetClassInfoW(nullptr, TOOLTIPS_CLASSW, &existing);
  if (standIn) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = TOOLTIPS_CLASSW;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  CBoundDialog<CTipButton> dialog;
  // Kept outside the steps, because the tip object's own handle is null once the dialog has gone
  // and the old value is still needed for IsWindow.
  HWND tip = nullptr;
  // The click sends messages through PreTranslateMessage, which creates the tip before the second
  // step looks at it.
  const INT_PTR result = RunModal(dialog, {[&] { Click(dialog.m_control, Centre(dialog.m_control)); },
                                           [&] {
                                             tip = dialog.m_control.m_tip.m_hWnd;
                                             EXPECT_TRUE(dialog.m_control.created);
                                             EXPECT_EQ(CWnd::FromHandlePermanent(tip), &dialog.m_control.m_tip);
                                             EXPECT_EQ(::GetWindow(tip, GW_OWNER), dialog.m_hWnd);
                                             EXPECT_FALSE(::IsWindowVisible(tip));
                                             dialog.EndDialog(IDOK);
                                           }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_control.m_tip.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(tip));
  // Only a class registered here is removed, and only after its window is gone, since a class with
  // live windows cannot be unregistered.
  if (standIn) UnregisterClassW(TOOLTIPS_CLASSW, nullptr);
}

}  // namespace
}  // namespace mfc_test
