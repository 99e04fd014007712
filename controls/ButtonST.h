// CButtonST: an owner-drawn push button with its own colours, a flat look
// that lights up under the mouse, optional icons and masked bitmaps beside or
// over its caption, and an optional popup menu or link opened by a click.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

// Colour slots: a background and a text colour for each of the hot, normal
// and focused looks.
inline constexpr BYTE BTN_SLOT_BK_HOT = 0;
inline constexpr BYTE BTN_SLOT_FG_HOT = 1;
inline constexpr BYTE BTN_SLOT_BK_NORMAL = 2;
inline constexpr BYTE BTN_SLOT_FG_NORMAL = 3;
inline constexpr BYTE BTN_SLOT_BK_FOCUS = 4;
inline constexpr BYTE BTN_SLOT_FG_FOCUS = 5;
inline constexpr BYTE BTN_SLOT_COUNT = 6;

// Where the image goes relative to the caption.
inline constexpr BYTE BTN_LAYOUT_IMAGE_LEFT = 0;
inline constexpr BYTE BTN_LAYOUT_IMAGE_ABOVE = 1;
inline constexpr BYTE BTN_LAYOUT_IMAGE_RIGHT = 2;
inline constexpr BYTE BTN_LAYOUT_IMAGE_ON_TEXT = 3;

// Normal-icon requests of SetIcons: a grey or a darker copy of the hot icon.
inline constexpr UINT BTN_ICON_GREY_COPY = 0xFFFFFFFE;
inline constexpr UINT BTN_ICON_DARK_COPY = 0xFFFFFFFD;

// The same requests in the form SetIconHandles takes them.
inline HICON BtnIconRequest(UINT nRequest) { return reinterpret_cast<HICON>(static_cast<UINT_PTR>(nRequest)); }

// An icon and the size recorded when it was set.
struct BTN_ICON_SLOT {
  HICON hIcon;
  DWORD dwWidth;
  DWORD dwHeight;
};

// A bitmap, its size and the monochrome mask that goes with it (white where
// the face shows through).
struct BTN_BITMAP_SLOT {
  HBITMAP hBitmap;
  DWORD dwWidth;
  DWORD dwHeight;
  HBITMAP hMask;
};

// A message sent just before the popup menu opens; no window, no message.
struct BTN_MENU_NOTIFY {
  HWND hWnd;
  UINT uMessage;
  LPARAM lParam;
};

class CButtonST : public CButton {
 public:
  CButtonST();
  ~CButtonST() override;

  CButtonST(const CButtonST&) = delete;
  CButtonST& operator=(const CButtonST&) = delete;

  // Colours and looks. A slot outside the six is refused (result 1).
  DWORD SetSlotColor(BYTE nSlot, COLORREF clr, BOOL bRepaint);
  void SetFlatBorder(BOOL bOn, BOOL bRepaint);
  void SetFlat(BOOL bFlat, BOOL bRepaint);
  void SetFlatFocusRect(BOOL bOn, BOOL bRepaint);
  void SetSeeThrough(BOOL bOn, BOOL bRepaint);
  void SetLayout(BYTE nLayout, BOOL bRepaint);
  void SetImageMargin(int x, int y, BOOL bRepaint);
  void SetDisabledLook(BOOL bOn, BOOL bRepaint);

  // Images. The button owns every handle it is given and destroys it when it
  // is replaced, freed or the button goes.
  DWORD SetIcons(UINT nHotIconId, UINT nNormalIconId);
  DWORD SetIconHandles(HICON hHot, HICON hNormal);
  // Fills bitmap slot 0 (hot) or 1 (normal) with an image and its mask;
  // FALSE, taking nothing, for another slot or an image whose size cannot
  // be read.
  BOOL SetBitmapSlot(int nSlot, HBITMAP hBitmap, HBITMAP hMask);
  void FreeImages();
  static HICON MakeGreyIconCopy(HICON hSource);
  static HICON MakeDarkIconCopy(HICON hSource);

  // What a click does besides being reported: a popup menu (owned) whose
  // choice goes to hTarget, with a message sent before it opens, or a link.
  void SetPopupMenu(HMENU hMenu, HWND hTarget);
  void SetMenuNotify(HWND hWnd, UINT uMessage, LPARAM lParam);
  // FALSE, keeping the old link, when the link does not fit.
  BOOL SetLink(LPCTSTR pszLink);

  // Pointer and tooltip settings: a cursor (owned) shown over the button,
  // hot tracking while the application is inactive, the tooltip's style.
  void SetHoverCursor(HCURSOR hCursor);
  void SetTrackInactive(BOOL bOn);
  void SetTipStyle(DWORD dwStyle);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;

  // The drawing steps, in the order a derived class finds them.
  virtual DWORD PaintBackground(CDC* pDC, RECT* pRect);
  virtual DWORD PaintBorder(CDC* pDC, RECT* pRect);
  virtual void PaintIcon(CDC* pDC, BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed, BOOL bDisabled);
  virtual void PaintBitmap(CDC* pDC, BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed,
                           BOOL bDisabled);
  virtual void PaintCaption(CDC* pDC, LPCTSTR pszText, const RECT* pItem, RECT* pCaption, BOOL bPushed,
                            BOOL bDisabled);

  void PaintBackdrop(CDC* pDC);
  void PlaceImage(BOOL bHasText, const RECT* pItem, RECT* pCaption, BOOL bPushed, DWORD cxImage, DWORD cyImage,
                  RECT* pImage);

  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnSysColorChange();
  afx_msg BOOL OnClickedReflect();
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnCancelMode();
  afx_msg UINT OnGetDlgCode();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg LRESULT OnBmSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBmSetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBmGetCheck(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  BOOL m_bDisabledLook;
  CPoint m_ptImageMargin;
  CPoint m_ptPushShift;
  BOOL m_bFlat;
  BOOL m_bHot;
  BOOL m_bSeeThrough;
  BOOL m_bPushed;
  BOOL m_bHasFocus;
  BOOL m_bGrayed;
  BOOL m_bDefaultLook;
  BOOL m_bToggle;
  BYTE m_nLayout;
  BOOL m_bFlatBorder;
  BOOL m_bFlatFocusRect;
  COLORREF m_clrSlot[BTN_SLOT_COUNT];
  HWND m_hMenuTarget;
  BOOL m_bMenuOpen;
  HMENU m_hPopupMenu;
  HCURSOR m_hHoverCursor;
  CToolTipCtrl m_tip;
  CDC m_dcBackdrop;
  CBitmap m_bmpBackdrop;
  // A handle, not a wrapper: a wrapper for a selected-out bitmap would be a
  // temporary object that does not live until the button is destroyed.
  HBITMAP m_pOldBackdropBmp;
  BOOL m_bTrackInactive;
  int m_nToggleState;
  DWORD m_dwTipStyle;
  WCHAR m_szLink[260];
  BTN_ICON_SLOT m_icons[2];
  BTN_BITMAP_SLOT m_bitmaps[2];
  BTN_MENU_NOTIFY m_menuNotify;

 private:
  void RepaintRequest();
  void ClearHot();
  void ResetSystemColors();
  void PickColors(COLORREF* pBk, COLORREF* pFg) const;
  int ChooseSlot(bool bSlot1Filled) const;
  static HICON MakeIconCopy(HICON hSource, COLORREF (*pfnColor)(COLORREF));
};
