#include "TransparentStatic.h"

namespace {

constexpr COLORREF kTextColor = RGB(0, 0x5A, 0);

}  // namespace

IMPLEMENT_DYNAMIC(CTransparentStatic, CStatic)

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
  ON_MESSAGE(WM_SETTEXT, &CTransparentStatic::OnSetText)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CTransparentStatic::CTransparentStatic() = default;

CTransparentStatic::~CTransparentStatic() = default;

// With no background of its own, the label cannot wipe its old text: the
// parent repaints the area under it, at once, and the label's new text is
// painted over that.
LRESULT CTransparentStatic::OnSetText(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  const LRESULT lResult = Default();
  CWnd* pParent = GetParent();
  if (pParent != nullptr) {
    CRect rect;
    GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    pParent->InvalidateRect(&rect, TRUE);
    pParent->UpdateWindow();
  }
  return lResult;
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(kTextColor);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}
