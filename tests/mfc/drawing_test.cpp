// Drawing: owner-draw and colour requests reflected to the controls' objects,
// the DC wrappers' composite operations, and the wrappers' ownership of
// their objects.
#include <algorithm>
#include <string>

#include "gdi/inspect.h"
#include "mfc/library_state.h"
#include "test_support.h"

namespace mfc_test {
namespace {

// Checks drawing by its results: pixels read back, background colours left in a DC, and the number
// of live drawing objects. The dialog tests bind objects to an owner-drawn button and a label,
// whose handlers record the requests that reach them and paint in the two colours below. The DC
// tests draw on a small bitmap in memory instead. The ownership tests sweep the temporary wrappers
// with DeleteTemporaryObjects and then use raw handles, because a pointer to a swept wrapper is no
// longer valid.
constexpr COLORREF kFace = RGB(200, 30, 40);
constexpr COLORREF kLabelBack = RGB(10, 120, 250);

class CFilledButton : public CButton {
 public:
  std::vector<UINT> actions;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    actions.push_back(lpDIS->itemAction);
    // The DC belongs to whoever sent the request; the wrapper merely borrows it for this call.
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    pDC->FillSolidRect(&lpDIS->rcItem, kFace);
  }
};

class CColouredStatic : public CStatic {
 public:
  bool answer = true;
  // A member, because the handle CtlColor returns is used after that call has ended.
  CBrush m_brush{kLabelBack};

 protected:
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
    Log().push_back("CtlColor " + std::to_string(nCtlColor));
    // Keeps the label's text from painting the DC's own background colour over the brush.
    pDC->SetBkMode(TRANSPARENT);
    return answer ? static_cast<HBRUSH>(m_brush) : nullptr;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class COwnerDrawDialog : public CDialog {
 public:
  COwnerDrawDialog() : CDialog(IDD_AT_ORIGIN) {}
  CFilledButton m_btnDrawn;
  CColouredStatic m_lblLabel;

 protected:
  // Binding is what lets the requests sent to the dialog find these two objects.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_DRAWN, m_btnDrawn);
    DDX_Control(pDX, IDC_LABEL, m_lblLabel);
  }
};

class Drawing : public ClassLibraryTest {};

TEST_F(Drawing, OwnerDrawAndColourRequestsReachTheControlsObjects) {
  struct Case {
    bool labelAnswers;
    COLORREF expectedLabelBackground;
  };
  // A null brush leaves the request to the dialog's default colours.
  for (const Case& c : {Case{true, kLabelBack}, Case{false, GetSysColor(COLOR_3DFACE)}}) {
    // The log is shared between the cases, and the check on its first entry needs it empty at the
    // start.
    Log().clear();
    COwnerDrawDialog dialog;
    dialog.m_lblLabel.answer = c.labelAnswers;
    COLORREF face = 0;
    COLORREF label = 0;
    RunModal(dialog, {[&] {
               // The pixels have to be read before EndDialog, while the controls are still on
               // display.
               face = Shown(dialog.m_btnDrawn, Centre(dialog.m_btnDrawn));
               label = Shown(dialog.m_lblLabel, {1, 1});
               dialog.EndDialog(IDOK);
             }});
    EXPECT_EQ(face, kFace);
    EXPECT_EQ(label, c.expectedLabelBackground) << c.labelAnswers;
    ASSERT_FALSE(dialog.m_btnDrawn.actions.empty());
    EXPECT_EQ(dialog.m_btnDrawn.actions.front(), static_cast<UINT>(ODA_DRAWENTIRE));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front(), "CtlColor " + std::to_string(CTLCOLOR_STATIC));
  }
}

TEST_F(Drawing, PressingTheOwnerDrawnButtonAsksItsObjectToDrawTheSelection) {
  COwnerDrawDialog dialog;
  RunModal(dialog, {[&] {
                      // Drops the requests from the first painting, so that what is found below
                      // was caused by the click.
                      dialog.m_btnDrawn.actions.clear();
                      Click(dialog.m_btnDrawn, Centre(dialog.m_btnDrawn));
                    },
                    [&] { dialog.EndDialog(IDOK); }});
  // Searches the whole list, since a press can also bring a focus request and the selection need
  // not come first.
  EXPECT_NE(std::find(dialog.m_btnDrawn.actions.begin(), dialog.m_btnDrawn.actions.end(), UINT{ODA_SELECT}),
            dialog.m_btnDrawn.actions.end());
}

// A 12 x 10 white canvas in a memory DC.
class Canvas {
 public:
  Canvas() {
    dc.CreateCompatibleDC(nullptr);
    // 32 bits a pixel, so the colours read back exactly as they were drawn.
    bitmap.CreateBitmap(12, 10, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 12, 10, RGB(255, 255, 255));
  }
  // Runs before the members are destroyed. The bitmap goes before dc, so it must already be out of
  // the DC by then.
  ~Canvas() { dc.SelectObject(old); }
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};

TEST_F(Drawing, FillSolidRectLeavesTheBackgroundColourSet) {
  Canvas canvas;
  // The right and bottom edges are exclusive: columns 2 to 4 and rows 3 to 5 are filled, so (4, 5)
  // is the last pixel inside while (5, 5) and (4, 6) stay white.
  canvas.dc.FillSolidRect(CRect(2, 3, 5, 6), RGB(1, 2, 3));
  EXPECT_EQ(canvas.dc.GetBkColor(), RGB(1, 2, 3));
  EXPECT_EQ(canvas.dc.GetPixel(2, 3), RGB(1, 2, 3));
  EXPECT_EQ(canvas.dc.GetPixel(4, 5), RGB(1, 2, 3));
  EXPECT_EQ(canvas.dc.GetPixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas.dc.GetPixel(4, 6), RGB(255, 255, 255));
}

TEST_F(Drawing, Draw3dRectPaintsTopLeftThenBottomRightStrips) {
  constexpr COLORREF tl = RGB(255, 0, 0);
  constexpr COLORREF br = RGB(0, 0, 255);
  constexpr COLORREF white = RGB(255, 255, 255);
  Canvas canvas;
  canvas.dc.Draw3dRect(1, 2, 6, 5, tl, br);  // columns 1..6, rows 2..6
  struct Pixel {
    int x, y;
    COLORREF expected;
  };
  const Pixel pixels[] = {
      {1, 2, tl},    {5, 2, tl},    {6, 2, br},     // top row, its last pixel the right column's
      {1, 5, tl},    {1, 6, br},                    // left column, its last pixel the bottom row's
      {6, 6, br},    {3, 6, br},    {6, 4, br},     // bottom row and right column
      {3, 4, white}, {0, 2, white}, {7, 4, white},  // inside and outside untouched
      {3, 1, white}, {3, 7, white},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
  // The bottom and right strips are drawn last, and a solid fill leaves its colour behind as the
  // background.
  EXPECT_EQ(canvas.dc.GetBkColor(), br);
}

TEST_F(Drawing, WrappersDeleteTheirObjectsAndTemporaryWrappersDoNot) {
  const std::size_t before = plat::gdi::LiveObjectCount();
  {
    CBrush brush(RGB(1, 1, 1));
    CPen pen(PS_SOLID, 1, RGB(2, 2, 2));
    CFont font;
    LOGFONTW lf{};
    lf.lfHeight = 12;
    EXPECT_TRUE(font.CreateFontIndirect(&lf));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, nullptr));
    // A second object for a wrapper that has one is refused, not leaked.
    EXPECT_FALSE(bitmap.CreateBitmap(4, 4, 1, 32, nullptr));
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    // Brush, pen, font, bitmap and DC; a leaked second bitmap would make it six.
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before + 5);

    // The DC's first bitmap comes back as a temporary wrapper, of its kind.
    CBitmap* first = dc.SelectObject(&bitmap);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CBitmap)));
    EXPECT_EQ(CBitmap::FromHandle(bitmap), &bitmap);
    // The sweep on the next line destroys the wrapper that first points to, so the handle is kept
    // to go on with.
    const HGDIOBJ firstHandle = first->m_hObject;
    plat::mfc::DeleteTemporaryObjects();
    // The sweep removed wrappers, not the drawing objects behind them.
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before + 5);
    EXPECT_EQ(GetObjectType(firstHandle), static_cast<DWORD>(OBJ_BITMAP));
    // Wraps the handle anew to put the DC's own bitmap back, which frees the test's bitmap for
    // deletion.
    dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(firstHandle)));
    plat::mfc::DeleteTemporaryObjects();
  }
  EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
}

TEST_F(Drawing, FromHandleGivesTheOwnersWrapperOrOneOfTheRightKind) {
  CBrush brush(RGB(3, 3, 3));
  EXPECT_EQ(CGdiObject::FromHandle(brush), &brush);
  EXPECT_EQ(CBrush::FromHandle(brush), &brush);
  // A wrapper of another kind is not one.
  EXPECT_EQ(CPen::FromHandle(reinterpret_cast<HPEN>(static_cast<HGDIOBJ>(brush))), nullptr);
  const auto stockPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  CPen* pen = CPen::FromHandle(stockPen);
  ASSERT_NE(pen, nullptr);
  // Until the next sweep, the same handle gives the same temporary wrapper.
  EXPECT_EQ(CPen::FromHandle(stockPen), pen);
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
  EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
  plat::mfc::DeleteTemporaryObjects();
  // After the sweep pen must not be used, but the stock pen itself is still there.
  EXPECT_EQ(GetObjectType(stockPen), static_cast<DWORD>(OBJ_PEN));
}

}  // namespace
}  // namespace mfc_test
