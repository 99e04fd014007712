/*
 * Turns a push button into an owner-drawn one with hot, pushed, focused and disabled looks, masked
 * images, and a check-box state, drop-down menu or link behind the click. PreSubclassWindow
 * switches the style and keeps the former type in flags. Mouse, focus and click handlers change
 * state and invalidate the window; DrawItem then copies the item state into members that the paint
 * helpers read. Background and border come first, then bitmap, caption, icon and focus rectangle.
 * The button owns the images, hover cursor and menu it has accepted, and destroys them on
 * replacement or at its end.
 */
#include "ButtonST.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <iterator>

namespace {

constexpr DWORD kButtonTypeBits = 0x1F;
// In pixels. Setting a maximum width also lets the tooltip break long text into several lines.
constexpr int kTipMaxWidth = 400;
// The chosen item's id comes back instead of a command to the owner; the
// menu's top-left corner is at the given point.
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A copy request arrives zero-extended (BtnIconRequest) or, cast the usual
// way through INT_PTR, sign-extended on a 64-bit build.
bool IsRequest(HICON hIcon, UINT nRequest) {
  const auto value = reinterpret_cast<UINT_PTR>(hIcon);
  // The two forms differ on a 64-bit build when the top bit of the request is set: sign extension
  // then fills the upper 32 bits with ones. Both must match, or a request would be taken for a
  // real icon handle.
  return value == static_cast<UINT_PTR>(nRequest) ||
         value == static_cast<UINT_PTR>(static_cast<INT_PTR>(static_cast<INT>(nRequest)));
}

bool IsCopyRequest(HICON hIcon) {
  return IsRequest(hIcon, BTN_ICON_GREY_COPY) || IsRequest(hIcon, BTN_ICON_DARK_COPY);
}

// An icon handed to the button that it does not keep.
void DropIcon(HICON hIcon) {
  // A copy request is a number dressed as a handle, so there is no icon behind it to destroy.
  if (hIcon && !IsCopyRequest(hIcon)) ::DestroyIcon(hIcon);
}

HICON LoadIconResource(UINT nId) {
  // Zero sizes without LR_DEFAULTSIZE load the icon at the size stored in the resource. Without
  // LR_SHARED the handle belongs to the button, and FreeImages may destroy it.
  return static_cast<HICON>(
      ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(LOWORD(nId)), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

// The size the button records for an icon: twice its hot spot, which the
// platform puts at the centre, rounded down.
BOOL ReadIconSize(HICON hIcon, BTN_ICON_SLOT* pSlot) {
  ICONINFO ii;
  // GetIconInfo hands out new bitmaps that the caller must delete; a monochrome icon has no colour
  // bitmap.
  if (!::GetIconInfo(hIcon, &ii)) return FALSE;
  // An icon 32 wide has its hot spot at 16 and records 32; one 33 wide also has it at 16 and
  // records 32.
  pSlot->dwWidth = 2 * ii.xHotspot;
  pSlot->dwHeight = 2 * ii.yHotspot;
  ::DeleteObject(ii.hbmMask);
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  return TRUE;
}

// The sum in this order, truncated once: (128, 128, 128) gives 127 and
// (77, 77, 77) gives 77.
COLORREF GreyOf(COLORREF c) {
  const double g = (GetGValue(c) * 0.587 + GetRValue(c) * 0.299) + GetBValue(c) * 0.114;
  const BYTE v = static_cast<BYTE>(static_cast<int>(g));
  return RGB(v, v, v);
}

// Takes a quarter off and truncates: 200 gives 150, and 255 gives 191 from 191.25.
BYTE Darker(BYTE v) { return static_cast<BYTE>(static_cast<int>(v - v * 0.25)); }

COLORREF DarkerOf(COLORREF c) { return RGB(Darker(GetRValue(c)), Darker(GetGValue(c)), Darker(GetBValue(c))); }

// Rounds toward zero, negative excesses included.
LONG Half(LONG v) { return v / 2; }

}  // namespace

BEGIN_MESSAGE_MAP(CButtonST, CButton)
  ON_WM_SETCURSOR()
  ON_WM_KILLFOCUS()
  ON_WM_MOUSEMOVE()
  ON_WM_SYSCOLORCHANGE()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CButtonST::OnClickedReflect)
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_CANCELMODE()
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(BM_SETSTYLE, &CButtonST::OnBmSetStyle)
  ON_MESSAGE(WM_MOUSELEAVE, &CButtonST::OnMouseLeaveMsg)
  ON_MESSAGE(BM_SETCHECK, &CButtonST::OnBmSetCheck)
  ON_MESSAGE(BM_GETCHECK, &CButtonST::OnBmGetCheck)
END_MESSAGE_MAP()

CButtonST::CButtonST()
    : m_bDisabledLook(TRUE),
      m_ptImageMargin(3, 3),
      m_ptPushShift(1, 1),
      m_bFlat(TRUE),
      m_bHot(FALSE),
      m_bSeeThrough(FALSE),
      m_bPushed(FALSE),
      m_bHasFocus(FALSE),
      m_bGrayed(FALSE),
      m_bDefaultLook(FALSE),
      m_bToggle(FALSE),
      m_nLayout(BTN_LAYOUT_IMAGE_ON_TEXT),
      m_bFlatBorder(TRUE),
      m_bFlatFocusRect(FALSE),
      m_clrSlot{},
      m_hMenuTarget(nullptr),
      m_bMenuOpen(FALSE),
      m_hPopupMenu(nullptr),
      m_hHoverCursor(nullptr),
      m_pOldBackdropBmp(nullptr),
      m_bTrackInactive(TRUE),
      m_nToggleState(0),
      m_dwTipStyle(0),
      m_szLink{},
      m_icons{},
      m_bitmaps{},
      m_menuNotify{} {
  ResetSystemColors();
}

CButtonST::~CButtonST() {
  // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back
  // before the members are destroyed.
  if (m_dcBackdrop.GetSafeHdc() && m_pOldBackdropBmp) ::SelectObject(m_dcBackdrop.GetSafeHdc(), m_pOldBackdropBmp);
  FreeImages();
  if (m_hHoverCursor) ::DestroyCursor(m_hHoverCursor);
  if (m_hPopupMenu) ::DestroyMenu(m_hPopupMenu);
}

// The whole face again, background included. A button without a window has
// nothing to repaint (and a null window would mean every window).
void CButtonST::RepaintRequest() {
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

void CButtonST::ClearHot() {
  // Repaints only on a real change, so the many handlers that call this cause no needless
  // painting. A button that is not flat has no hot state to clear.
  if (m_bFlat && m_bHot) {
    m_bHot = FALSE;
    RepaintRequest();
  }
}

void CButtonST::ResetSystemColors() {
  for (BYTE nSlot = 0; nSlot < BTN_SLOT_COUNT; ++nSlot) {
    // Slots come in pairs, background at an even index and text at the odd one after it;
    // PickColors relies on this when it reads the slot after the background.
    m_clrSlot[nSlot] = ::GetSysColor(nSlot % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
  }
}

// Hot or pushed wins over focused, focused over normal.
void CButtonST::PickColors(COLORREF* pBk, COLORREF* pFg) const {
  BYTE nBk = BTN_SLOT_BK_NORMAL;
  if (m_bHot || m_bPushed) {
    nBk = BTN_SLOT_BK_HOT;
  } else if (m_bHasFocus) {
    nBk = BTN_SLOT_BK_FOCUS;
  }
  *pBk = m_clrSlot[nBk];
  *pFg = m_clrSlot[nBk + 1];
}

DWORD CButtonST::SetSlotColor(BYTE nSlot, COLORREF clr, BOOL bRepaint) {
  // An index outside the table returns 1 and changes nothing; success is 0.
  if (nSlot >= BTN_SLOT_COUNT) return 1;
  m_clrSlot[nSlot] = clr;
  if (bRepaint) RepaintRequest();
  return 0;
}

void CButtonST::SetFlatBorder(BOOL bOn, BOOL bRepaint) {
  m_bFlatBorder = bOn;
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetFlat(BOOL bFlat, BOOL bRepaint) {
  m_bFlat = bFlat;
  // ClearHot ignores a button that is not flat, so the flag has to be reset here, or PickColors
  // would go on choosing the hot colours.
  if (!bFlat) m_bHot = FALSE;
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetFlatFocusRect(BOOL bOn, BOOL bRepaint) {
  m_bFlatFocusRect = bOn;
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetSeeThrough(BOOL bOn, BOOL bRepaint) {
  m_bSeeThrough = bOn;
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetLayout(BYTE nLayout, BOOL bRepaint) {
  m_nLayout = nLayout;
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetImageMargin(int x, int y, BOOL bRepaint) {
  m_ptImageMargin = CPoint(x, y);
  if (bRepaint) RepaintRequest();
}

void CButtonST::SetDisabledLook(BOOL bOn, BOOL bRepaint) {
  // Concerns bitmaps: PaintBitmap checks this flag before embossing, while PaintIcon goes by the
  // disabled state alone.
  m_bDisabledLook = bOn;
  if (bRepaint) RepaintRequest();
}

DWORD CButtonST::SetIcons(UINT nHotIconId, UINT nNormalIconId) {
  const HICON hHot = LoadIconResource(nHotIconId);
  HICON hNormal = nullptr;
  // Copy requests are sorted out before any loading, because they are not resource ids. The copy
  // itself is made in SetIconHandles, once the hot icon is known to be readable. An id of 0 means
  // no normal icon.
  if (nNormalIconId == BTN_ICON_DARK_COPY || nNormalIconId == BTN_ICON_GREY_COPY) {
    hNormal = BtnIconRequest(nNormalIconId);
  } else if (nNormalIconId != 0) {
    hNormal = LoadIconResource(nNormalIconId);
  }
  return SetIconHandles(hHot, hNormal);
}

// A normal icon that is not stored (no hot icon, or one whose information
// cannot be read) is destroyed all the same: the caller gave it away.
DWORD CButtonST::SetIconHandles(HICON hHot, HICON hNormal) {
  // Clears bitmaps as well as icons, so setting icons, even a null hot icon, also takes away any
  // bitmaps.
  FreeImages();
  if (!hHot) {
    DropIcon(hNormal);
    RepaintRequest();
    return 0;
  }
  // Stored before its size is read, so that FreeImages destroys it if the reading fails.
  m_icons[0].hIcon = hHot;
  if (!ReadIconSize(hHot, &m_icons[0])) {
    FreeImages();
    DropIcon(hNormal);
    return 1;
  }
  if (hNormal) {
    if (IsRequest(hNormal, BTN_ICON_DARK_COPY)) {
      hNormal = MakeDarkIconCopy(hHot);
    } else if (IsRequest(hNormal, BTN_ICON_GREY_COPY)) {
      hNormal = MakeGreyIconCopy(hHot);
    }
    // A copy that could not be made is null here. ReadIconSize then fails, and the hot icon is
    // released too, so the button ends up with no images and the caller gets 1.
    m_icons[1].hIcon = hNormal;
    if (!ReadIconSize(hNormal, &m_icons[1])) {
      FreeImages();
      return 1;
    }
  }
  RepaintRequest();
  return 0;
}

BOOL CButtonST::SetBitmapSlot(int nSlot, HBITMAP hBitmap, HBITMAP hMask) {
  BITMAP bm;
  // On FALSE the slot is unchanged and the handles passed in stay with the caller. On success the
  // button takes over both the bitmap and the mask.
  if (nSlot < 0 || nSlot > 1 || !::GetObject(hBitmap, sizeof(bm), &bm)) return FALSE;
  BTN_BITMAP_SLOT& slot = m_bitmaps[nSlot];
  // A handle that is already in the slot is kept, so the same bitmap can be set again with another
  // mask.
  if (slot.hBitmap && slot.hBitmap != hBitmap) ::DeleteObject(slot.hBitmap);
  if (slot.hMask && slot.hMask != hMask) ::DeleteObject(slot.hMask);
  slot = {hBitmap, static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight), hMask};
  RepaintRequest();
  return TRUE;
}

void CButtonST::FreeImages() {
  for (BTN_ICON_SLOT& slot : m_icons) {
    if (slot.hIcon) ::DestroyIcon(slot.hIcon);
  }
  for (BTN_BITMAP_SLOT& slot : m_bitmaps) {
    if (slot.hBitmap) ::DeleteObject(slot.hBitmap);
  }
  for (BTN_BITMAP_SLOT& slot : m_bitmaps) {
    if (slot.hMask) ::DeleteObject(slot.hMask);
  }
  // Emptied slots make a second call harmless and tell DrawItem that there is nothing to paint.
  for (BTN_ICON_SLOT& slot : m_icons) slot = {};
  for (BTN_BITMAP_SLOT& slot : m_bitmaps) slot = {};
}

HICON CButtonST::MakeGreyIconCopy(HICON hSource) { return MakeIconCopy(hSource, GreyOf); }

HICON CButtonST::MakeDarkIconCopy(HICON hSource) { return MakeIconCopy(hSource, DarkerOf); }

// The copy has the recorded size of the source (one pixel less each way for
// odd sizes) and the source's whole mask; black stays black.
HICON CButtonST::MakeIconCopy(HICON hSource, COLORREF (*pfnColor)(COLORREF)) {
  ICONINFO ii;
  if (!::GetIconInfo(hSource, &ii)) return nullptr;
  const HDC hScreen = ::GetDC(nullptr);
  const HDC hdcSource = ::CreateCompatibleDC(hScreen);
  const HDC hdcTarget = ::CreateCompatibleDC(hScreen);
  HBITMAP hCopyBits = nullptr;
  HICON hCopy = nullptr;
  BITMAP bm;
  // A monochrome icon has no colour bitmap to recolour and yields null, as does any failed GDI
  // call in this condition.
  if (hScreen && hdcSource && hdcTarget && ii.hbmColor && ::GetObject(ii.hbmColor, sizeof(bm), &bm)) {
    const int cx = static_cast<int>(2 * ii.xHotspot);
    const int cy = static_cast<int>(2 * ii.yHotspot);
    // A bitmap can be selected into a DC only if its format suits that DC, so planes and depth are
    // taken from the source's colour bitmap.
    hCopyBits = ::CreateBitmap(cx, cy, bm.bmPlanes, bm.bmBitsPixel, nullptr);
    if (hCopyBits) {
      const HGDIOBJ hOldSource = ::SelectObject(hdcSource, ii.hbmColor);
      const HGDIOBJ hOldTarget = ::SelectObject(hdcTarget, hCopyBits);
      for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
          const COLORREF c = ::GetPixel(hdcSource, x, y);
          ::SetPixel(hdcTarget, x, y, c == 0 ? 0 : pfnColor(c));
        }
      }
      ::SelectObject(hdcSource, hOldSource);
      ::SelectObject(hdcTarget, hOldTarget);
      // Both bitmaps are out of their DCs by now. CreateIconIndirect copies them, so the originals
      // are still ours to delete below.
      ICONINFO copy{TRUE, 0, 0, ii.hbmMask, hCopyBits};
      hCopy = ::CreateIconIndirect(&copy);
    }
  }
  // Success and failure both pass through here, hence the test on each handle that may not have
  // been created.
  if (hCopyBits) ::DeleteObject(hCopyBits);
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  ::DeleteObject(ii.hbmMask);
  if (hdcTarget) ::DeleteDC(hdcTarget);
  if (hdcSource) ::DeleteDC(hdcSource);
  if (hScreen) ::ReleaseDC(nullptr, hScreen);
  return hCopy;
}

void CButtonST::OnSysColorChange() {
  CButton::OnSysColorChange();
  // The DC goes first, since the bitmap is still selected into it. With no DC left, the next
  // PaintBackdrop captures the parent again.
  m_dcBackdrop.DeleteDC();
  m_bmpBackdrop.DeleteObject();
  // Replaces colours set through SetSlotColor too; an owner with its own colours has to set them
  // again after a system colour change.
  ResetSystemColors();
  RepaintRequest();
}

void CButtonST::SetPopupMenu(HMENU hMenu, HWND hTarget) {
  // The button owns the menu, and setting the same one again may change just the target. The
  // target window both owns the open menu and receives the chosen command.
  if (m_hPopupMenu && m_hPopupMenu != hMenu) ::DestroyMenu(m_hPopupMenu);
  m_hPopupMenu = hMenu;
  m_hMenuTarget = hTarget;
}

void CButtonST::SetMenuNotify(HWND hWnd, UINT uMessage, LPARAM lParam) { m_menuNotify = {hWnd, uMessage, lParam}; }

BOOL CButtonST::SetLink(LPCTSTR pszLink) {
  if (!pszLink) pszLink = L"";
  const size_t nLength = std::wcslen(pszLink);
  // The terminator needs a place as well, so a link as long as the array is refused. The old link
  // then stays in force.
  if (nLength >= std::size(m_szLink)) return FALSE;
  std::wmemcpy(m_szLink, pszLink, nLength + 1);
  return TRUE;
}

void CButtonST::SetHoverCursor(HCURSOR hCursor) {
  if (m_hHoverCursor && m_hHoverCursor != hCursor) ::DestroyCursor(m_hHoverCursor);
  m_hHoverCursor = hCursor;
}

void CButtonST::SetTrackInactive(BOOL bOn) { m_bTrackInactive = bOn; }

// Read when PreTranslateMessage creates the tooltip; a later change does not reach a tooltip that
// already exists.
void CButtonST::SetTipStyle(DWORD dwStyle) { m_dwTipStyle = dwStyle; }

// ---------------------------------------------------------------------------
// Input

void CButtonST::PreSubclassWindow() {
  // Read before ModifyStyle wipes the type bits. BS_AUTOCHECKBOX (3) contains the BS_CHECKBOX bit
  // (2) and so toggles; BS_RADIOBUTTON (4) does not.
  const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
  // One bit decides check-box mode, whatever the rest of the type says.
  if (dwStyle & BS_CHECKBOX) m_bToggle = TRUE;
  if ((dwStyle & kButtonTypeBits) == BS_DEFPUSHBUTTON) m_bDefaultLook = TRUE;
  // From here on the former type lives on only in m_bToggle and m_bDefaultLook. Owner-draw is what
  // brings painting to DrawItem.
  ModifyStyle(kButtonTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

UINT CButtonST::OnGetDlgCode() {
  // An owner-drawn button does not report itself as a default candidate. The dialog manager needs
  // this answer to move the default look between buttons, which it does with BM_SETSTYLE.
  return CButton::OnGetDlgCode() | (m_bDefaultLook ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

BOOL CButtonST::PreTranslateMessage(MSG* pMsg) {
  // A tooltip that could not be created is tried again at the next message;
  // until then the messages below reach no window.
  if (!m_tip.GetSafeHwnd()) {
    m_tip.Create(this, m_dwTipStyle);
    ::SendMessageW(m_tip.GetSafeHwnd(), TTM_ACTIVATE, FALSE, 0);
    ::SendMessageW(m_tip.GetSafeHwnd(), TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);
  }
  ::SendMessageW(m_tip.GetSafeHwnd(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
  // The button procedure reports a quick second press as a double click and
  // not as a click; as a plain press it counts as a click of its own.
  if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(pMsg);
}

// A brush that is not null keeps the parent from being asked for one, and this one paints nothing,
// leaving the face to DrawItem. Stock objects need no deletion.
HBRUSH CButtonST::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

LRESULT CButtonST::OnBmSetStyle(WPARAM wParam, LPARAM lParam) {
  const DWORD dwType = static_cast<DWORD>(wParam) & kButtonTypeBits;
  if (dwType == BS_DEFPUSHBUTTON) {
    m_bDefaultLook = TRUE;
  } else if (dwType == BS_PUSHBUTTON) {
    m_bDefaultLook = FALSE;
  }
  // The requested type is swapped for BS_OWNERDRAW. If BS_DEFPUSHBUTTON went through as it is, the
  // control would start drawing itself and DrawItem would no longer be called.
  return DefWindowProc(BM_SETSTYLE, (wParam & ~WPARAM{kButtonTypeBits}) | BS_OWNERDRAW, lParam);
}

LRESULT CButtonST::OnBmSetCheck(WPARAM wParam, LPARAM) {
  if (m_bToggle) {
    // There are just two states, so indeterminate counts as checked.
    m_nToggleState = (wParam == BST_CHECKED || wParam == BST_INDETERMINATE) ? 1 : 0;
    RepaintRequest();
  }
  return 0;
}

LRESULT CButtonST::OnBmGetCheck(WPARAM, LPARAM) { return m_nToggleState; }

void CButtonST::OnEnable(BOOL bEnable) {
  CButton::OnEnable(bEnable);
  if (!bEnable) {
    // Keyboard focus should not rest on a disabled button, so it goes to the next tab stop, or to
    // the parent if there is none.
    CWnd* pParent = GetParent();
    CWnd* pNext = pParent ? pParent->GetNextDlgTabItem(this) : nullptr;
    if (pNext) {
      pNext->SetFocus();
    } else if (pParent) {
      pParent->SetFocus();
    }
    ClearHot();
  }
}

void CButtonST::OnKillFocus(CWnd* pNewWnd) {
  CButton::OnKillFocus(pNewWnd);
  // The hot look ends with the focus even if the pointer is still over the button; the next move
  // without the left button held lights it again.
  ClearHot();
}

void CButtonST::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CButton::OnActivate(nState, pWndOther, bMinimized);
  if (nState == WA_INACTIVE) ClearHot();
}

void CButtonST::OnCancelMode() {
  CButton::OnCancelMode();
  ClearHot();
}

BOOL CButtonST::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_hHoverCursor) {
    ::SetCursor(m_hHoverCursor);
    // TRUE ends the processing, so that the base class does not put its own cursor back.
    return TRUE;
  }
  return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CButtonST::OnMouseMove(UINT nFlags, CPoint point) {
  CButton::OnMouseMove(nFlags, point);
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  // While the button has the mouse captured, moves outside it arrive here too, so the window
  // really under the pointer has to be looked up.
  const HWND hUnder = ::WindowFromPoint(ptScreen);
  // A press that started elsewhere does not light the button up.
  if ((nFlags & MK_LBUTTON) && !m_bHot) return;
  if (!m_bFlat) return;
  // GetActiveWindow is null when no window of this thread is active. Unless tracking of inactive
  // windows is on, the button then stays unlit.
  const BOOL bActive = m_bTrackInactive || ::GetActiveWindow() != nullptr;
  if (hUnder == m_hWnd && bActive) {
    if (m_bHot) return;
    m_bHot = TRUE;
    RepaintRequest();
    // Leave tracking ends with the message it delivers, so it is requested again each time the
    // button becomes hot. Without it a pointer that jumps away would leave the button lit.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::_TrackMouseEvent(&tme);
  } else {
    ClearHot();
  }
}

LRESULT CButtonST::OnMouseLeaveMsg(WPARAM, LPARAM) {
  ClearHot();
  return 0;
}

BOOL CButtonST::OnClickedReflect() {
  SetFocus();
  // The first mode that applies takes the click: check box, then menu, then link.
  if (m_bToggle) {
    m_nToggleState = m_nToggleState == 0 ? 1 : 0;
    RepaintRequest();
  } else if (m_hPopupMenu) {
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The mouse button is up by now, so ODS_SELECTED no longer holds; this flag makes DrawItem
    // keep the pushed look while the menu is open.
    m_bMenuOpen = TRUE;
    RepaintRequest();
    const HMENU hSub = ::GetSubMenu(m_hPopupMenu, 0);
    // Sent, not posted, so the receiver can still alter the submenu before it appears.
    if (m_menuNotify.hWnd) {
      ::SendMessageW(m_menuNotify.hWnd, m_menuNotify.uMessage, reinterpret_cast<WPARAM>(hSub), m_menuNotify.lParam);
    }
    const UINT nId = static_cast<UINT>(
        ::TrackPopupMenuEx(hSub, kMenuFlags, rcWindow.left, rcWindow.bottom, m_hMenuTarget, nullptr));
    m_bMenuOpen = FALSE;
    RepaintRequest();
    // An id of 0 means the menu was dismissed. The command is posted so that its handler runs
    // after this click has been dealt with.
    if (nId != 0) ::PostMessageW(m_hMenuTarget, WM_COMMAND, MAKEWPARAM(LOWORD(nId), 0), 0);
  } else if (m_szLink[0] != L'\0') {
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    // A link that fails to open brings up no message box.
    sei.fMask = SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = L"open";
    sei.lpFile = m_szLink;
    sei.nShow = SW_SHOWMAXIMIZED;
    ::ShellExecuteExW(&sei);
  }
  // FALSE passes BN_CLICKED on to the parent, which can handle the click as for a plain button.
  return FALSE;
}

// ---------------------------------------------------------------------------
// Drawing

void CButtonST::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const UINT nState = lpDrawItemStruct->itemState;
  // In check-box mode a checked button stays pushed after the mouse is released. The result goes
  // into a member because PickColors, PaintBorder and ChooseSlot read it from there.
  if (m_bToggle) {
    m_bPushed = (nState & ODS_SELECTED) || m_nToggleState != 0;
  } else {
    m_bPushed = (nState & ODS_SELECTED) != 0;
    if (m_hPopupMenu && m_bMenuOpen) m_bPushed = TRUE;
  }
  m_bHasFocus = (nState & ODS_FOCUS) != 0;
  m_bGrayed = (nState & ODS_DISABLED) != 0;

  const RECT rcItem = lpDrawItemStruct->rcItem;
  // rcWork may lose a pixel each side to the black frame, while images and text are placed by the
  // full rcItem.
  RECT rcWork = rcItem;
  pDC->SetBkMode(TRANSPARENT);
  if (m_bSeeThrough) {
    PaintBackdrop(pDC);
  } else {
    PaintBackground(pDC, &rcWork);
  }
  PaintBorder(pDC, &rcWork);

  CString strText;
  GetWindowText(strText);
  const BOOL bHasText = !strText.IsEmpty();
  RECT rcCaption = rcItem;
  if (m_bitmaps[0].hBitmap) {
    // When a monochrome mask is copied to a colour DC, its 1 bits take the background colour.
    // White makes them keep what is already there under SRCAND.
    pDC->SetBkColor(kWhite);
    // Comes before the caption, because PlaceImage takes the image's room out of rcCaption.
    PaintBitmap(pDC, bHasText, &rcItem, &rcCaption, m_bPushed, m_bGrayed);
  }
  if (bHasText) PaintCaption(pDC, strText, &rcItem, &rcCaption, m_bPushed, m_bGrayed);
  if (m_icons[0].hIcon) PaintIcon(pDC, bHasText, &rcItem, &rcCaption, m_bPushed, m_bGrayed);

  if ((!m_bFlat || m_bFlatFocusRect) && m_bHasFocus) {
    RECT rcFocus = rcWork;
    ::InflateRect(&rcFocus, -3, -3);
    pDC->DrawFocusRect(&rcFocus);
  }
}

DWORD CButtonST::PaintBackground(CDC* pDC, RECT* pRect) {
  // The frame marks a raised button that has the focus or is the default. Shrinking the rectangle
  // makes PaintBorder and the focus rectangle fall inside it: 0 to 100 becomes 1 to 99.
  if (!m_bFlat && (m_bHasFocus || m_bDefaultLook)) {
    CBrush brFrame(kBlack);
    pDC->FrameRect(pRect, &brFrame);
    ::InflateRect(pRect, -1, -1);
  }
  COLORREF clrBk;
  COLORREF clrFg;
  PickColors(&clrBk, &clrFg);
  CBrush brFace(clrBk);
  pDC->FillRect(pRect, &brFace);
  return 0;
}

DWORD CButtonST::PaintBorder(CDC* pDC, RECT* pRect) {
  const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
  if (m_bPushed) {
    if (!m_bFlat) {
      CBrush brShadow(clrShadow);
      pDC->FrameRect(pRect, &brShadow);
    } else if (m_bFlatBorder) {
      // Shadow at the top left and highlight at the bottom right look sunken; the hot border below
      // swaps the two and looks raised.
      pDC->Draw3dRect(pRect, clrShadow, clrHighlight);
    }
    return 0;
  }
  if (m_bFlat) {
    if (m_bHot && m_bFlatBorder) pDC->Draw3dRect(pRect, clrHighlight, clrShadow);
    return 0;
  }
  // The 3-D edge: an outer and an inner polyline for the top-left and for
  // the bottom-right sides, each line short of its end point, each one
  // painting over the ones before it.
  const LONG l = pRect->left;
  const LONG t = pRect->top;
  const LONG r = pRect->right;
  const LONG b = pRect->bottom;
  const struct {
    int nColor;
    POINT pt[3];
  } edges[] = {
      {COLOR_BTNHIGHLIGHT, {{l, b - 1}, {l, t}, {r, t}}},
      {COLOR_3DLIGHT, {{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}}},
      {COLOR_3DDKSHADOW, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}},
      {COLOR_BTNSHADOW, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}}},
  };
  // For a rectangle from (0, 0) to (100, 24), the highlight runs from (0, 23) up to (0, 0) and
  // right to x = 99. The dark shadow then covers row 23 and column 99, taking over the corners (0,
  // 23) and (99, 0), so the order of the table matters.
  for (const auto& edge : edges) {
    CPen pen(PS_SOLID, 0, ::GetSysColor(edge.nColor));
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(edge.pt[0]);
    pDC->LineTo(edge.pt[1]);
    pDC->LineTo(edge.pt[2]);
    // The pen must leave the DC before it is destroyed at the end of this pass.
    pDC->SelectObject(pOldPen);
  }
  return 0;
}

void CButtonST::PaintCaption(CDC* pDC, LPCTSTR pszText, const RECT*, RECT* pCaption, BOOL, BOOL) {
  if (m_bPushed && !m_bToggle) ::OffsetRect(pCaption, m_ptPushShift.x, m_ptPushShift.y);
  // DT_CALCRECT overwrites the rectangle with the size of the wrapped text, so the space available
  // is saved first. Text 41 wide in a space of 100 then moves right by 29.
  const RECT rcSpace = *pCaption;
  pDC->DrawText(pszText, -1, pCaption, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  ::OffsetRect(pCaption, Half((rcSpace.right - rcSpace.left) - (pCaption->right - pCaption->left)),
               Half((rcSpace.bottom - rcSpace.top) - (pCaption->bottom - pCaption->top)));
  pDC->SetBkMode(TRANSPARENT);
  if (m_bGrayed) {
    ::OffsetRect(pCaption, 1, 1);
    // The disabled look is a highlight copy one pixel down and to the right, with the shadow copy
    // painted over it at the proper place.
    pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    pDC->DrawText(pszText, -1, pCaption, DT_WORDBREAK | DT_CENTER);
    ::OffsetRect(pCaption, -1, -1);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    pDC->DrawText(pszText, -1, pCaption, DT_WORDBREAK | DT_CENTER);
  } else {
    COLORREF clrBk;
    COLORREF clrFg;
    PickColors(&clrBk, &clrFg);
    pDC->SetTextColor(clrFg);
    pDC->SetBkColor(clrBk);
    pDC->DrawText(pszText, -1, pCaption, DT_WORDBREAK | DT_CENTER);
  }
}

void CButtonST::PaintBackdrop(CDC* pDC) {
  CWnd* pParent = GetParent();
  CClientDC dcParent(pParent);
  CRect rcClient;
  GetClientRect(&rcClient);
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  // The parent's DC works in client coordinates, so the button's screen position has to be
  // converted before it can serve as the source corner.
  pParent->ScreenToClient(&rcWindow);
  // The parent's pixels are captured once, at the first see-through painting, and reused until
  // OnSysColorChange drops them.
  if (!m_dcBackdrop.GetSafeHdc()) {
    m_dcBackdrop.CreateCompatibleDC(&dcParent);
    m_bmpBackdrop.CreateCompatibleBitmap(&dcParent, rcClient.Width(), rcClient.Height());
    m_pOldBackdropBmp = static_cast<HBITMAP>(::SelectObject(m_dcBackdrop.GetSafeHdc(), m_bmpBackdrop.GetSafeHandle()));
    m_dcBackdrop.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcParent, rcWindow.left, rcWindow.top, SRCCOPY);
  }
  pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &m_dcBackdrop, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Images

// Slot 1 (normal) while not pushed and not lit up, as long as it is filled;
// check-box mode ignores the hot state.
int CButtonST::ChooseSlot(bool bSlot1Filled) const {
  return !m_bPushed && (m_bToggle || !m_bHot) && bSlot1Filled ? 1 : 0;
}

void CButtonST::PlaceImage(BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed, DWORD cxImage,
                           DWORD cyImage, RECT* pImage) {
  const LONG w = static_cast<LONG>(cxImage);
  // Only the left and top of the image rectangle are adjusted to place the image; its right and
  // bottom start from the item and do not reflect the image size.
  const LONG h = static_cast<LONG>(cyImage);
  const LONG cxFace = pItem->right - pItem->left;
  const LONG cyFace = pItem->bottom - pItem->top;
  *pImage = *pItem;
  switch (m_nLayout) {
    case BTN_LAYOUT_IMAGE_LEFT:
      if (bHasText) {
        // With a face of 100 x 24, a 16 x 16 image and a margin of 3, the image starts at (3, 4)
        // and the caption at x = 19.
        pImage->left += m_ptImageMargin.x;
        pCaption->left += w + m_ptImageMargin.x;
      } else {
        pImage->left += Half(cxFace - w);
      }
      pImage->top += Half(cyFace - h);
      break;
    case BTN_LAYOUT_IMAGE_ABOVE:
      pImage->left += Half(cxFace - w);
      if (bHasText) {
        pImage->top = m_ptImageMargin.y;
        pCaption->top += h;
      } else {
        pImage->top += Half(cyFace - h);
      }
      break;
    case BTN_LAYOUT_IMAGE_RIGHT:
      if (bHasText) {
        CRect rcClient;
        GetClientRect(&rcClient);
        // Uses the old left edge, so it must come before the next line. With a face of 100, an
        // image of 16 and a margin of 3, the caption runs from 3 to 81 and the image starts at 81.
        pCaption->right -= m_ptImageMargin.x + pCaption->left + w;
        pCaption->left = m_ptImageMargin.x;
        pImage->left = rcClient.right - m_ptImageMargin.x - w;
        pImage->top += Half(cyFace - h);
      } else {
        pImage->left += Half(cxFace - w);
      }
      break;
    case BTN_LAYOUT_IMAGE_ON_TEXT:
      // Centred across but left at the top edge; the caption keeps the whole face and may overlap
      // the image.
      pImage->left += Half(cxFace - w);
      break;
    default:
      break;
  }
  // The same shift as in PaintCaption, so image and text move together. A check box shows its
  // state by staying pushed and does not shift.
  if (bPushed && !m_bToggle) ::OffsetRect(pImage, m_ptPushShift.x, m_ptPushShift.y);
}

void CButtonST::PaintIcon(CDC* pDC, BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed,
                          BOOL bDisabled) {
  const BTN_ICON_SLOT& slot = m_icons[ChooseSlot(m_icons[1].hIcon != nullptr)];
  RECT rcImage;
  PlaceImage(bHasText, pItem, pCaption, bPushed, slot.dwWidth, slot.dwHeight, &rcImage);
  ::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(slot.hIcon), 0, rcImage.left,
              rcImage.top, rcImage.right - rcImage.left, rcImage.bottom - rcImage.top,
              DST_ICON | (bDisabled ? DSS_DISABLED : DSS_NORMAL));
}

void CButtonST::PaintBitmap(CDC* pDC, BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed,
                            BOOL bDisabled) {
  const BTN_BITMAP_SLOT& slot = m_bitmaps[ChooseSlot(m_bitmaps[1].hBitmap != nullptr)];
  const int w = static_cast<int>(slot.dwWidth);
  const int h = static_cast<int>(slot.dwHeight);
  RECT rcImage;
  PlaceImage(bHasText, pItem, pCaption, bPushed, slot.dwWidth, slot.dwHeight, &rcImage);

  CDC dcImage;
  dcImage.CreateCompatibleDC(pDC);
  const HGDIOBJ hOldImage = ::SelectObject(dcImage.GetSafeHdc(), slot.hBitmap);
  CDC dcMask;
  dcMask.CreateCompatibleDC(nullptr);
  const HGDIOBJ hOldMask = ::SelectObject(dcMask.GetSafeHdc(), slot.hMask);

  if (bDisabled && m_bDisabledLook) {
    // The image over white, embossed by the platform.
    CDC dcTemp;
    dcTemp.CreateCompatibleDC(pDC);
    CBitmap bmpTemp;
    bmpTemp.CreateCompatibleBitmap(pDC, w, h);
    const HGDIOBJ hOldTemp = ::SelectObject(dcTemp.GetSafeHdc(), bmpTemp.GetSafeHandle());
    {
      CBrush brWhite(kWhite);
      const RECT rcFill{0, 0, rcImage.right + 1, rcImage.bottom + 1};
      dcTemp.FillRect(&rcFill, &brWhite);
    }
    // The temporary DC has its own background colour, so the white that DrawItem set on the target
    // has to be set here as well for the mask.
    const COLORREF clrOldBk = dcTemp.SetBkColor(kWhite);
    dcTemp.BitBlt(0, 0, w, h, &dcMask, 0, 0, SRCAND);
    dcTemp.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCPAINT);
    dcTemp.SetBkColor(clrOldBk);
    ::SelectObject(dcTemp.GetSafeHdc(), hOldTemp);
    // DrawState has to select the bitmap into a DC itself, and a bitmap can be in only one at a
    // time, so it has left dcTemp by now.
    dcTemp.DeleteDC();
    ::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bmpTemp.GetSafeHandle()), 0,
                rcImage.left, rcImage.top, w, h, DSS_DISABLED | DST_BITMAP);
    bmpTemp.DeleteObject();
  } else {
    // The AND blackens the image's shape and the OR fills it in. This needs a mask that is white
    // around the shape and an image that is black there; any other colour would show through.
    pDC->BitBlt(rcImage.left, rcImage.top, w, h, &dcMask, 0, 0, SRCAND);
    pDC->BitBlt(rcImage.left, rcImage.top, w, h, &dcImage, 0, 0, SRCPAINT);
  }

  ::SelectObject(dcMask.GetSafeHdc(), hOldMask);
  ::SelectObject(dcImage.GetSafeHdc(), hOldImage);
  // The slot's bitmap and mask have been swapped out first: they belong to the button and must be
  // free of any DC when FreeImages deletes them.
  dcMask.DeleteDC();
  dcImage.DeleteDC();
}
