// A dialog of CButtonST buttons run modally on a headless desktop, with the
// test's steps run each time the dialog has handled and painted everything.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ButtonST.h"
#include "base/surface.h"
#include "button_dialogs.h"
#include "host/headless_host.h"
#include "res/resource_module.h"

namespace controls_test {

plat::res::Bytes ResourceFile();

// A CButtonST whose state the tests read and whose steps they call.
class ProbeButton : public CButtonST {
 public:
  using CButtonST::m_bDefaultLook;
  using CButtonST::m_bDisabledLook;
  using CButtonST::m_bFlat;
  using CButtonST::m_bFlatBorder;
  using CButtonST::m_bFlatFocusRect;
  using CButtonST::m_bGrayed;
  using CButtonST::m_bHasFocus;
  using CButtonST::m_bHot;
  using CButtonST::m_bMenuOpen;
  using CButtonST::m_bmpBackdrop;
  using CButtonST::m_bPushed;
  using CButtonST::m_bSeeThrough;
  using CButtonST::m_bToggle;
  using CButtonST::m_bTrackInactive;
  using CButtonST::m_bitmaps;
  using CButtonST::m_clrSlot;
  using CButtonST::m_dcBackdrop;
  using CButtonST::m_dwTipStyle;
  using CButtonST::m_hHoverCursor;
  using CButtonST::m_hMenuTarget;
  using CButtonST::m_hPopupMenu;
  using CButtonST::m_icons;
  using CButtonST::m_menuNotify;
  using CButtonST::m_nLayout;
  using CButtonST::m_nToggleState;
  using CButtonST::m_pOldBackdropBmp;
  using CButtonST::m_ptImageMargin;
  using CButtonST::m_ptPushShift;
  using CButtonST::m_szLink;
  using CButtonST::m_tip;
  using CButtonST::PlaceImage;
};

// The style requests (BM_SETSTYLE wParam) that reached the Button class's
// own procedure of the IDC_WIDE button, under the button object.
std::vector<WPARAM>& StyleRequests();

struct Click {
  int id;
  HWND focus;  // the keyboard focus when the dialog's handler ran
  bool operator==(const Click&) const = default;
};

// Written like the program's dialogs: buttons bound by DDX_Control, clicks
// handled through the message map.
class CButtonTestDlg : public CDialog {
 public:
  static constexpr UINT kMenuNotify = WM_APP + 1;
  static constexpr UINT kMenuFirst = 40001;
  static constexpr UINT kMenuSecond = 40002;

  CButtonTestDlg();

  ProbeButton m_btnNumber;
  ProbeButton m_btnNext;
  ProbeButton m_btnCheck;
  ProbeButton m_btnOwner;
  ProbeButton m_btnRadio;
  ProbeButton m_btnTriState;
  ProbeButton m_btnDefault;
  ProbeButton m_btnWide;
  ProbeButton m_btnEmpty;
  CFont m_fontNumbers;

  // What the dialog saw.
  std::vector<Click> m_clicks;
  std::vector<int> m_doubleClicks;
  std::vector<WPARAM> m_menuCommands;
  std::vector<HMENU> m_menuNotifies;
  // Each button's state right after it was bound, before any focus moved.
  struct Bound {
    int id;
    BOOL bToggle;
    BOOL bDefaultLook;
    DWORD dwType;
  };
  std::vector<Bound> m_bound;
  COLORREF m_clrBack = RGB(0x20, 0x60, 0xA0);  // the client area's colour
  // Paints the client area with Gradient instead, a colour for every pixel.
  bool m_bGradient = false;
  static COLORREF Gradient(int x, int y) { return RGB(x & 0xFF, y & 0xFF, 0x40 + (x >> 8)); }

  ProbeButton& Button(int id);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnPaint();
  afx_msg void OnNumberClicked();
  afx_msg void OnNextClicked();
  afx_msg void OnCheckClicked();
  afx_msg void OnWideClicked();
  afx_msg void OnRawDoubleClicked();
  afx_msg void OnMenuFirst();
  afx_msg void OnMenuSecond();
  afx_msg LRESULT OnMenuNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Clicked(int id);
};

// The helpers are public so that tables of cases can drive them.
class ButtonTest : public ::testing::Test {
 public:
  using Step = std::function<void()>;

  // Runs the dialog modally. Each step runs once the dialog has handled and
  // painted everything before it; after the last one the dialog ends.
  void Run(std::vector<Step> steps);

  // A new desktop and a new dialog, for the next case of a table.
  void Restart();

  CButtonTestDlg& Dlg() { return *dlg_; }
  plat::host::HeadlessHost& Host() { return *host_; }

  // Pointer input at a point of a window's client area.
  void MoveTo(CWnd& wnd, POINT pt);
  void Press(CWnd& wnd, POINT pt);
  void Release(CWnd& wnd, POINT pt);
  void ClickAt(CWnd& wnd, POINT pt);
  void DoubleClickAt(CWnd& wnd, POINT pt);
  void Key(UINT vk);
  static POINT Centre(CWnd& wnd);

  // What the desktop shows of a window's client area.
  COLORREF Shown(CWnd& wnd, POINT pt) const;
  std::optional<plat::Surface> ShownImage(CWnd& wnd) const;

  // Whether the window's whole client area waits for a repaint with its
  // background erased; Forget clears that without painting.
  static bool RepaintRequested(CWnd& wnd);
  static void ForgetRepaints(CWnd& wnd);

  plat::host::WindowId DialogHostWindow() const;

  std::unique_ptr<CButtonTestDlg> dlg_;
  INT_PTR result_ = 0;

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  void OnIdle();
  POINT InDialog(CWnd& wnd, POINT pt) const;

  plat::host::HeadlessHost* host_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// Pixels compared with a picture drawn by the test.
::testing::AssertionResult SameImage(const plat::Surface& shown, const plat::Surface& expected);

// A memory DC with a 32-bit bitmap of the given size filled with a colour.
class Canvas {
 public:
  Canvas(int cx, int cy, COLORREF fill);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return hdc_; }
  plat::Surface Image() const;

 private:
  HDC hdc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// An opaque icon of cx x cy whose colour image `paint` draws.
HICON PaintedIcon(int cx, int cy, const std::function<void(HDC)>& paint);
// An icon of one colour.
HICON SolidIcon(int cx, int cy, COLORREF clr);

}  // namespace controls_test
