// The button's settings and what it owns: defaults, colour slots, icons and
// their copies, the reaction to a system colour change, and the release of
// everything when the dialog goes.
#include <algorithm>
#include <array>
#include <cstring>

#include "button_test_support.h"
#include "gdi/inspect.h"
#include "resource.h"
#include "user/window_system.h"

namespace controls_test {
namespace {

// Adds nothing to ButtonTest; the separate fixture type only gives these tests a suite name of
// their own.
class ButtonState : public ButtonTest {};

// Changes the button face and text colours for the life of the object.
class ScopedButtonColors {
 public:
  // The old colours are read in the initialiser list, so they are saved before the body overwrites
  // them.
  ScopedButtonColors(COLORREF clrFace, COLORREF clrText)
      : old_{static_cast<COLORREF>(::GetSysColor(COLOR_BTNFACE)), static_cast<COLORREF>(::GetSysColor(COLOR_BTNTEXT))} {
    const COLORREF colors[] = {clrFace, clrText};
    ::SetSysColors(2, kElements, colors);
  }
  // Puts both colours back in one call, so a test that fails or returns early still leaves the
  // system colours as it found them.
  ~ScopedButtonColors() { ::SetSysColors(2, kElements, old_.data()); }

 private:
  // The order here is shared by three arrays: colors in the constructor, old_ and this one must
  // all name the face first and the text second, or the two colours would be swapped on setting or
  // restoring.
  static constexpr INT kElements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  std::array<COLORREF, 2> old_;
};

// Tells a live icon from a destroyed one by whether GetIconInfo accepts the handle. GetIconInfo
// hands out new bitmaps on success, so they are deleted here; otherwise the probe itself would
// upset the live object counts that the tests compare.
bool IconAlive(HICON hIcon) {
  ICONINFO ii;
  if (!::GetIconInfo(hIcon, &ii)) return false;
  ::DeleteObject(ii.hbmMask);
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  return true;
}

// The size of an icon's colour image.
SIZE ColorSize(HICON hIcon) {
  ICONINFO ii;
  if (!::GetIconInfo(hIcon, &ii)) return {};
  // Starts zeroed, so an icon without a colour image reports 0 by 0 instead of stray stack values.
  BITMAP bm{};
  ::GetObject(ii.hbmColor, sizeof(bm), &bm);
  ::DeleteObject(ii.hbmMask);
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  return {bm.bmWidth, bm.bmHeight};
}

// A 16 by 16 icon with one bit per pixel: each row takes 2 bytes, so each mask takes 32. Such an
// icon has no separate colour bitmap, which is what makes a copy request on it fail in the tests
// below.
HICON MonochromeIcon() {
  const std::array<BYTE, 2 * 16> andBits{};
  std::array<BYTE, 2 * 16> xorBits{};
  xorBits.fill(0xFF);
  return ::CreateIcon(nullptr, 16, 16, 1, 1, andBits.data(), xorBits.data());
}

// An icon whose top row holds the given colours (twice each, so that the
// recorded size covers them).
HICON RowIcon(const std::vector<COLORREF>& colors) {
  // Ten colours make an image 20 wide. A copy that is one pixel smaller still has columns 0 to 18,
  // so TopRow, which reads every second column, finds all ten colours in it.
  const int cx = static_cast<int>(colors.size()) * 2;
  return PaintedIcon(cx, 2, [&](HDC hdc) {
    for (int x = 0; x < cx; ++x) {
      for (int y = 0; y < 2; ++y) ::SetPixel(hdc, x, y, colors[static_cast<std::size_t>(x / 2)]);
    }
  });
}

// Reads back what RowIcon painted: the first pixel of each pair in the top row. The result is
// empty if the handle is no icon or its image can't be read.
std::vector<COLORREF> TopRow(HICON hIcon) {
  ICONINFO ii;
  std::vector<COLORREF> row;
  if (!::GetIconInfo(hIcon, &ii)) return row;
  // The image is fetched while the bitmap still exists; both bitmaps are deleted before the pixels
  // are looked at.
  const std::optional<plat::Surface> image = plat::gdi::BitmapImage(ii.hbmColor);
  ::DeleteObject(ii.hbmMask);
  ::DeleteObject(ii.hbmColor);
  if (!image) return row;
  // The mask drops the top byte, so the values compare equal to plain RGB() colours.
  for (int x = 0; x < image->Width(); x += 2) row.push_back(plat::ColorFromPixel(image->Row(0)[x]) & 0xFFFFFF);
  return row;
}

// Compares whole slots with empty ones byte by byte, so a width or height left behind after its
// handle was cleared counts as an image too.
bool NoImages(const ProbeButton& b) {
  const BTN_ICON_SLOT noIcon{};
  const BTN_BITMAP_SLOT noBitmap{};
  for (const BTN_ICON_SLOT& slot : b.m_icons) {
    if (std::memcmp(&slot, &noIcon, sizeof slot) != 0) return false;
  }
  for (const BTN_BITMAP_SLOT& slot : b.m_bitmaps) {
    if (std::memcmp(&slot, &noBitmap, sizeof slot) != 0) return false;
  }
  return true;
}

TEST_F(ButtonState, ANewButtonIsFlatWithTheSystemColoursOfItsConstructionAndHoldsNothing) {
  // Taken before the inner scope, so the closing check covers both the construction and the
  // destruction of a button that never had a window.
  const std::size_t objects = plat::gdi::LiveObjectCount();
  {
    // Must come before the button: the slots are expected to hold the colours in force when it is
    // constructed. The six bytes all differ, so a swapped channel or colour would show.
    const ScopedButtonColors colors(RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60));
    const ProbeButton b;
    EXPECT_TRUE(b.m_bDisabledLook);
    EXPECT_EQ(b.m_ptImageMargin, CPoint(3, 3));
    EXPECT_EQ(b.m_ptPushShift, CPoint(1, 1));
    EXPECT_TRUE(b.m_bFlat);
    EXPECT_TRUE(b.m_bFlatBorder);
    EXPECT_TRUE(b.m_bTrackInactive);
    for (BOOL flag : {b.m_bHot, b.m_bSeeThrough, b.m_bPushed, b.m_bHasFocus, b.m_bGrayed, b.m_bDefaultLook,
                      b.m_bToggle, b.m_bFlatFocusRect, b.m_bMenuOpen}) {
      EXPECT_FALSE(flag);
    }
    EXPECT_EQ(b.m_nLayout, BTN_LAYOUT_IMAGE_ON_TEXT);
    const COLORREF face = RGB(0x10, 0x20, 0x30);
    const COLORREF text = RGB(0x40, 0x50, 0x60);
    // The slots alternate, with the face colour at even indices and the text colour at odd ones.
    EXPECT_EQ(std::vector<COLORREF>(std::begin(b.m_clrSlot), std::end(b.m_clrSlot)),
              (std::vector<COLORREF>{face, text, face, text, face, text}));
    EXPECT_EQ(b.m_hMenuTarget, nullptr);
    EXPECT_EQ(b.m_hPopupMenu, nullptr);
    EXPECT_EQ(b.m_hHoverCursor, nullptr);
    EXPECT_EQ(b.m_tip.GetSafeHwnd(), nullptr);
    EXPECT_EQ(b.m_dcBackdrop.GetSafeHdc(), nullptr);
    EXPECT_EQ(b.m_bmpBackdrop.GetSafeHandle(), nullptr);
    EXPECT_EQ(b.m_pOldBackdropBmp, nullptr);
    EXPECT_EQ(b.m_nToggleState, 0);
    EXPECT_EQ(b.m_dwTipStyle, 0u);
    EXPECT_TRUE(std::all_of(std::begin(b.m_szLink), std::end(b.m_szLink), [](WCHAR c) { return c == 0; }));
    EXPECT_TRUE(NoImages(b));
    EXPECT_EQ(b.m_menuNotify.hWnd, nullptr);
    EXPECT_EQ(b.m_menuNotify.uMessage, 0u);
    EXPECT_EQ(b.m_menuNotify.lParam, 0);
    EXPECT_EQ(b.GetSafeHwnd(), nullptr);
  }
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
}

TEST_F(ButtonState, SlotColorsAreStoredOneByOneAndASlotPastTheSixWritesNothing) {
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    // Starts from the slots as the dialog set them up, then follows each change, so a write that
    // also touched a neighbouring slot would fail the comparison.
    std::vector<COLORREF> expected(std::begin(b.m_clrSlot), std::end(b.m_clrSlot));
    for (BYTE nSlot = 0; nSlot < 6; ++nSlot) {
      ForgetRepaints(b);
      // Gives each slot its own colour: slot 0 gets (0, 0, 1) and slot 5 gets (50, 100, 151).
      const COLORREF clr = RGB(10 * nSlot, 20 * nSlot, 30 * nSlot + 1);
      EXPECT_EQ(b.SetSlotColor(nSlot, clr, FALSE), 0u);
      expected[nSlot] = clr;
      EXPECT_EQ(std::vector<COLORREF>(std::begin(b.m_clrSlot), std::end(b.m_clrSlot)), expected);
      EXPECT_FALSE(RepaintRequested(b)) << "slot " << int{nSlot};
    }
    // The first index past the end, the one after it, and the largest a BYTE can hold. TRUE is
    // passed for the repaint, so the missing request shows that a refused slot stops before
    // repainting as well as before writing.
    for (BYTE nSlot : {BYTE{6}, BYTE{7}, BYTE{255}}) {
      EXPECT_EQ(b.SetSlotColor(nSlot, RGB(1, 2, 3), TRUE), 1u);
      EXPECT_EQ(std::vector<COLORREF>(std::begin(b.m_clrSlot), std::end(b.m_clrSlot)), expected);
      EXPECT_FALSE(b.m_bFlatFocusRect);
      EXPECT_EQ(b.m_hMenuTarget, nullptr);
      EXPECT_FALSE(RepaintRequested(b)) << "slot " << int{nSlot};
    }
    // The contrast to the loop above: a valid slot with TRUE does request a repaint.
    EXPECT_EQ(b.SetSlotColor(BTN_SLOT_FG_FOCUS, RGB(9, 9, 9), TRUE), 0u);
    EXPECT_TRUE(RepaintRequested(b));

    ForgetRepaints(b);
    b.SetFlatBorder(FALSE, FALSE);
    EXPECT_FALSE(b.m_bFlatBorder);
    EXPECT_FALSE(RepaintRequested(b));
    b.SetFlatBorder(TRUE, TRUE);
    EXPECT_TRUE(b.m_bFlatBorder);
    EXPECT_TRUE(RepaintRequested(b));
  }});
}

TEST_F(ButtonState, TheMarkerTwiceGivesTwoHandlesRecordedAPixelSmallerAndANewSettingDestroysThem) {
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    // The baseline is taken inside the running dialog, when its windows and fonts already exist,
    // so later differences come from the icons alone.
    const std::size_t empty = plat::gdi::LiveObjectCount();
    ForgetRepaints(b);
    EXPECT_EQ(b.SetIcons(IDI_MARKER, IDI_MARKER), 0u);
    EXPECT_TRUE(RepaintRequested(b));
    // Keeps the old handles so that they can be probed after the second SetIcons has replaced them
    // in the slots.
    const HICON first[] = {b.m_icons[0].hIcon, b.m_icons[1].hIcon};
    ASSERT_NE(first[0], nullptr);
    ASSERT_NE(first[1], nullptr);
    EXPECT_NE(first[0], first[1]);
    for (const BTN_ICON_SLOT& slot : b.m_icons) {
      // The loaded image is 25 wide, yet the slot records 24: the recorded size is one less than
      // the real one.
      EXPECT_EQ(slot.dwWidth, 24u);
      EXPECT_EQ(slot.dwHeight, 24u);
      EXPECT_EQ(ColorSize(slot.hIcon).cx, 25);
    }
    const std::size_t holding = plat::gdi::LiveObjectCount();
    // One live object for each of the two icons. The count also shows that ColorSize above left no
    // bitmaps behind.
    EXPECT_EQ(holding, empty + 2);

    EXPECT_EQ(b.SetIcons(IDI_MARKER, IDI_MARKER), 0u);
    EXPECT_FALSE(IconAlive(first[0]));
    EXPECT_FALSE(IconAlive(first[1]));
    // The same count as before means that two icons were released for the two that were loaded.
    EXPECT_EQ(plat::gdi::LiveObjectCount(), holding);

    ForgetRepaints(b);
    // Two zero ids clear the button, and this counts as success with a repaint.
    EXPECT_EQ(b.SetIcons(0, 0), 0u);
    EXPECT_TRUE(NoImages(b));
    EXPECT_TRUE(RepaintRequested(b));
    EXPECT_EQ(plat::gdi::LiveObjectCount(), empty);
  }});
}

TEST_F(ButtonState, IconIdsFillTheSlotsTheyCanAndLeakNothing) {
  constexpr UINT kMissing = 999;
  struct Case {
    UINT nHot;
    UINT nNormal;
    bool bHot;
    bool bNormal;
  };
  // The hot icon decides. Without one, whether its id is zero or missing, neither slot is filled
  // even if the normal icon could be loaded. A missing normal icon leaves the hot one in place.
  // SetIcons returns 0 and requests a repaint in all of these cases.
  const Case cases[] = {
      {0, 0, false, false},
      {0, IDI_MARKER, false, false},  // the normal icon is loaded and destroyed again
      {IDI_MARKER, 0, true, false},
      {kMissing, IDI_MARKER, false, false},
      {IDI_MARKER, kMissing, true, false},
      {IDI_MARKER, BTN_ICON_GREY_COPY, true, true},
      {IDI_MARKER, BTN_ICON_DARK_COPY, true, true},
      {0x10000 | IDI_MARKER, 0, true, false},  // only the low 16 bits name the resource
  };
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    const std::size_t empty = plat::gdi::LiveObjectCount();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "SetIcons(" << c.nHot << ", " << c.nNormal << ")");
      ForgetRepaints(b);
      EXPECT_EQ(b.SetIcons(c.nHot, c.nNormal), 0u);
      EXPECT_TRUE(RepaintRequested(b));
      EXPECT_EQ(b.m_icons[0].hIcon != nullptr, c.bHot);
      EXPECT_EQ(b.m_icons[1].hIcon != nullptr, c.bNormal);
      for (const BTN_ICON_SLOT& slot : b.m_icons) {
        EXPECT_EQ(slot.dwWidth, slot.hIcon ? 24u : 0u);
        EXPECT_EQ(slot.dwHeight, slot.hIcon ? 24u : 0u);
      }
      // In this table the normal slot is filled only by copy requests. A copy is made at the
      // recorded size, so its real image is 24 wide, not 25 like the loaded marker.
      if (c.bNormal) {
        EXPECT_EQ(ColorSize(b.m_icons[1].hIcon).cx, 24);
      }
      // Clears the slots before counting, so every case starts empty and a leak is reported under
      // the case that caused it.
      b.SetIcons(0, 0);
      EXPECT_EQ(plat::gdi::LiveObjectCount(), empty);
    }
  }});
}

// Pairs the button cannot keep: it ends without images, and every icon it
// was given is destroyed, the ones it did not store included.
TEST_F(ButtonState, IconPairsThatCannotBeKeptLeaveNoImagesAndNoIconAlive) {
  enum class Kind { None, Colour, Monochrome, Stale, DarkCopy, SignExtendedGreyCopy };
  struct Case {
    const char* name;
    Kind hot;
    Kind normal;
    DWORD result;
    bool repaint;
  };
  // The result separates two ways to end empty. A pair with no hot icon is treated as clearing: 0
  // and a repaint. A handle that is no icon, or a copy that can't be made, is an error: 1 and no
  // repaint.
  const Case cases[] = {
      {"a darker copy of a monochrome icon", Kind::Monochrome, Kind::DarkCopy, 1, false},
      {"a grey copy of a monochrome icon, sign-extended", Kind::Monochrome, Kind::SignExtendedGreyCopy, 1, false},
      {"a grey copy without a hot icon, sign-extended", Kind::None, Kind::SignExtendedGreyCopy, 0, true},
      {"a hot icon that is no icon", Kind::Stale, Kind::Colour, 1, false},
      {"a normal icon that is no icon", Kind::Colour, Kind::Stale, 1, false},
      {"no hot icon", Kind::None, Kind::Colour, 0, true},
  };
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    // Created and destroyed before the baseline count, which leaves a handle value that no longer
    // names an icon and does not disturb the count.
    const HICON stale = SolidIcon(8, 8, RGB(1, 2, 3));
    ::DestroyIcon(stale);
    const std::size_t empty = plat::gdi::LiveObjectCount();
    auto make = [&](Kind kind) -> HICON {
      switch (kind) {
        case Kind::Colour:
          return SolidIcon(8, 8, RGB(4, 5, 6));
        case Kind::Monochrome:
          return MonochromeIcon();
        case Kind::Stale:
          return stale;
        case Kind::DarkCopy:
          return BtnIconRequest(BTN_ICON_DARK_COPY);
        case Kind::SignExtendedGreyCopy:
          return reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));
        default:
          return nullptr;
      }
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Real icons are made afresh for each case, because SetIconHandles takes them over and
      // destroys them even when it refuses the pair.
      const HICON hot = make(c.hot);
      const HICON normal = make(c.normal);
      ForgetRepaints(b);
      EXPECT_EQ(b.SetIconHandles(hot, normal), c.result);
      EXPECT_TRUE(NoImages(b));
      EXPECT_EQ(RepaintRequested(b), c.repaint);
      // Back at the baseline without any clean-up by the test, so the button itself destroyed
      // whatever icons it was handed.
      EXPECT_EQ(plat::gdi::LiveObjectCount(), empty);
    }
  }});
}

// The copy requests as SetIcons passes them on and as a caller casts them
// through INT_PTR, which sign-extends them on a 64-bit build.
TEST_F(ButtonState, ACopyRequestInEitherSpellingGivesACopyOfTheRecordedSize) {
  const COLORREF source = RGB(200, 100, 50);
  struct Case {
    const char* name;
    HICON request;
    COLORREF copied;
  };
  // Both spellings must give the same colour. For (200, 100, 50) the grey is 59.8 + 58.7 + 5.7 =
  // 124.2, cut to 124; the darker copy takes three quarters of each channel, 150, 75 and 37.5, cut
  // to 37.
  const Case cases[] = {
      {"grey, zero-extended", BtnIconRequest(BTN_ICON_GREY_COPY), RGB(124, 124, 124)},
      {"grey, sign-extended", reinterpret_cast<HICON>(static_cast<INT_PTR>(-2)), RGB(124, 124, 124)},
      {"darker, zero-extended", BtnIconRequest(BTN_ICON_DARK_COPY), RGB(150, 75, 37)},
      {"darker, sign-extended", reinterpret_cast<HICON>(static_cast<INT_PTR>(-3)), RGB(150, 75, 37)},
  };
  Run({[&] {
    ProbeButton& b = Dlg().m_btnWide;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The button becomes the owner, so the test never destroys this icon; the next case needs a
      // new one because setting it replaces the last.
      const HICON hot = SolidIcon(25, 25, source);
      EXPECT_EQ(b.SetIconHandles(hot, c.request), 0u);
      // The hot icon is stored as the very handle passed in, not as a copy.
      EXPECT_EQ(b.m_icons[0].hIcon, hot);
      ASSERT_NE(b.m_icons[1].hIcon, nullptr);
      EXPECT_NE(b.m_icons[1].hIcon, hot);
      // The request is only a marker value and must never end up in the slot as if it were an
      // icon.
      EXPECT_NE(b.m_icons[1].hIcon, c.request);
      const SIZE copy = ColorSize(b.m_icons[1].hIcon);
      EXPECT_EQ(copy.cx, 24);
      EXPECT_EQ(copy.cy, 24);
      // The copy is 24 wide and TopRow reads every second column, hence 12 entries.
      EXPECT_EQ(TopRow(b.m_icons[1].hIcon), std::vector<COLORREF>(12, c.copied));
      for (const BTN_ICON_SLOT& slot : b.m_icons) {
        EXPECT_EQ(slot.dwWidth, 24u);
        EXPECT_EQ(slot.dwHeight, 24u);
      }
    }
  }});
}

TEST_F(ButtonState, GreyAndDarkerCopiesFollowTheirColourRules) {
  struct Case {
    COLORREF source;
    COLORREF grey;
    COLORREF darker;
  };
  // The greys fit weights of 0.299, 0.587 and 0.114 with the fraction dropped: (255, 0, 0) gives
  // 76.245, so 76. Where the exact sum is whole, the table pins down how the arithmetic falls:
  // (128, 128, 128) becomes 127, while (77, 77, 77) stays 77. Darker is three quarters of each
  // channel, cut down: 182 gives 136.5, so 136.
  const Case cases[] = {
      {RGB(255, 255, 255), RGB(255, 255, 255), RGB(191, 191, 191)},
      {RGB(128, 128, 128), RGB(127, 127, 127), RGB(96, 96, 96)},
      {RGB(77, 77, 77), RGB(77, 77, 77), RGB(57, 57, 57)},
      {RGB(255, 0, 0), RGB(76, 76, 76), RGB(191, 0, 0)},
      {RGB(0, 255, 0), RGB(149, 149, 149), RGB(0, 191, 0)},
      {RGB(0, 0, 255), RGB(29, 29, 29), RGB(0, 0, 191)},
      {RGB(34, 182, 0), RGB(116, 116, 116), RGB(25, 136, 0)},
      {RGB(1, 1, 1), RGB(0, 0, 0), RGB(0, 0, 0)},
      {RGB(3, 128, 77), RGB(84, 84, 84), RGB(2, 96, 57)},
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
  };
  std::vector<COLORREF> source, grey, darker;
  for (const Case& c : cases) {
    source.push_back(c.source);
    grey.push_back(c.grey);
    darker.push_back(c.darker);
  }
  const std::size_t objects = plat::gdi::LiveObjectCount();
  const HICON icon = RowIcon(source);
  const HICON greyCopy = CButtonST::MakeGreyIconCopy(icon);
  const HICON darkCopy = CButtonST::MakeDarkIconCopy(icon);
  EXPECT_EQ(TopRow(greyCopy), grey);
  EXPECT_EQ(TopRow(darkCopy), darker);
  // The copy functions leave the source alone and hand the copy to the caller, so all three are
  // destroyed here.
  for (HICON h : {icon, greyCopy, darkCopy}) ::DestroyIcon(h);

  // Failures hand back nothing and keep nothing.
  const HICON mono = MonochromeIcon();
  EXPECT_EQ(CButtonST::MakeGreyIconCopy(mono), nullptr);
  EXPECT_EQ(CButtonST::MakeDarkIconCopy(nullptr), nullptr);
  ::DestroyIcon(mono);
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
}

TEST_F(ButtonState, ASystemColourChangeBringsBackTheSystemColoursForGood) {
  const COLORREF face = RGB(0x33, 0x66, 0x99);
  const COLORREF text = RGB(0x00, 0xAA, 0x00);
  // Lives outside the steps, so the colours set in the first step still hold in the second and are
  // restored when the test body ends.
  std::optional<ScopedButtonColors> colors;
  Run({[&] {
         ProbeButton& b = Dlg().m_btnNumber;
         // The dialog gave this button its own dark grey, so the test starts from colours that
         // differ from the system's.
         EXPECT_EQ(Shown(b, {1, 1}), RGB(0x4D, 0x4D, 0x4D));
         colors.emplace(face, text);
         // The slots have already changed when emplace returns, but the pixels are checked only in
         // the next step, once the dialog has had a chance to paint.
         EXPECT_EQ(std::vector<COLORREF>(std::begin(b.m_clrSlot), std::end(b.m_clrSlot)),
                   (std::vector<COLORREF>{face, text, face, text, face, text}));
         // The border setting made by the dialog survives; the change resets only the colours.
         EXPECT_FALSE(b.m_bFlatBorder);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         EXPECT_EQ(Shown(b, {1, 1}), face);
         // The button asks for its own repaint.
         ForgetRepaints(b);
         b.SendMessage(WM_SYSCOLORCHANGE);
         EXPECT_TRUE(RepaintRequested(b));
         EXPECT_FALSE(b.m_bFlatBorder);
       }});
}

TEST_F(ButtonState, EverythingTheButtonsHeldIsFreedWithTheDialog) {
  // A first dialog makes what the window system keeps for every later one.
  Run({});
  Restart();
  // Counted after the restart, with a new dialog object that has no window yet, which is the state
  // the closing checks compare against.
  const std::size_t objects = plat::gdi::LiveObjectCount();
  const std::size_t windows = plat::user::WindowSystem::Get().windows.Size();
  HICON shared = nullptr;
  HMENU menu = nullptr;
  Run({[&] {
         CButtonTestDlg& d = Dlg();
         d.m_btnNumber.SetIcons(IDI_MARKER, IDI_MARKER);
         d.m_btnNext.SetIcons(IDI_MARKER, BTN_ICON_GREY_COPY);
         // LoadIcon returns a shared icon, unlike the ones the button loads for itself from ids.
         shared = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_MARKER));
         d.m_btnCheck.SetIconHandles(shared, nullptr);
         d.m_btnWide.SetBitmapSlot(0, ::CreateBitmap(4, 4, 1, 32, nullptr), ::CreateBitmap(4, 4, 1, 1, nullptr));
         d.m_btnWide.SetBitmapSlot(1, ::CreateBitmap(4, 4, 1, 32, nullptr), ::CreateBitmap(4, 4, 1, 1, nullptr));
         d.m_btnWide.SetHoverCursor(SolidIcon(8, 8, RGB(1, 2, 3)));
         d.m_btnEmpty.SetSeeThrough(TRUE, TRUE);
         menu = ::CreateMenu();
         ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), L"Menu");
         d.m_btnEmpty.SetPopupMenu(menu, d.GetSafeHwnd());
         // Brings the pointer over the button; the next step expects a tooltip window to exist
         // there.
         MoveTo(d.m_btnWide, Centre(d.m_btnWide));
       },
       [&] {
         // Makes sure the backdrop and the tooltip really were created, as their release would
         // otherwise go untested.
         EXPECT_NE(Dlg().m_btnEmpty.m_dcBackdrop.GetSafeHdc(), nullptr);
         EXPECT_NE(Dlg().m_btnWide.m_tip.GetSafeHwnd(), nullptr);
       }});
  EXPECT_EQ(result_, IDOK);
  // Destroys the dialog object and its button members; the counts below are meaningful only after
  // that.
  dlg_.reset();
  EXPECT_EQ(plat::user::WindowSystem::Get().windows.Size(), windows);
  EXPECT_FALSE(::IsMenu(menu));
  // A shared icon is the platform's to keep: the button's release leaves it.
  EXPECT_TRUE(IconAlive(shared));
  // The one extra object is the shared icon, which is still alive.
  EXPECT_EQ(plat::gdi::LiveObjectCount(), objects + 1);
}

}  // namespace
}  // namespace controls_test
