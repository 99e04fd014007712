// What the button paints, read back from the desktop: face, caption,
// borders, focus rectangle, backdrop, icons and masked bitmaps. Expected
// pictures are drawn by the tests from the placement rules.
#include <array>
#include <map>

#include "button_test_support.h"
#include "gdi/inspect.h"
#include "resource.h"

namespace controls_test {
namespace {

constexpr COLORREF kDarkGrey = RGB(0x4D, 0x4D, 0x4D);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

COLORREF Sys(int index) { return static_cast<COLORREF>(::GetSysColor(index)); }

// The tests work in steps: one step changes the button, and the next compares what the desktop
// shows after the repaint. Expected pictures are drawn on a canvas with plain GDI calls and
// compared pixel by pixel, so glyph shapes need not be written down here.
class ButtonDrawing : public ButtonTest {
 protected:
  // The face with its caption measured and centred in `space`; an embossed
  // caption when `disabled`.
  static plat::Surface CaptionPicture(CWnd& wnd, COLORREF face, COLORREF text, RECT space, bool disabled = false) {
    // The canvas is as large as the client area and starts out filled with the face colour, so
    // that colour is expected wherever the caption leaves no ink.
    CRect rc;
    wnd.GetClientRect(&rc);
    Canvas canvas(rc.Width(), rc.Height(), face);
    DrawCaption(wnd, canvas.Dc(), text, space, disabled);
    return canvas.Image();
  }

  // Measures the caption in the window's own font, moves the measured block to the middle of the
  // space and draws it there. A block larger than the space gives a negative offset, which integer
  // division rounds towards zero: a difference of -5 moves it by -2.
  static void DrawCaption(CWnd& wnd, HDC hdc, COLORREF text, RECT space, bool disabled = false) {
    CString caption;
    wnd.GetWindowText(caption);
    // The font goes in before measuring, as the block's size depends on it, and the old one comes
    // back at the end: the font belongs to the window and must not stay selected in the canvas.
    const HGDIOBJ oldFont = ::SelectObject(hdc, reinterpret_cast<HFONT>(wnd.SendMessage(WM_GETFONT)));
    // DT_CALCRECT takes the width of this rectangle as the limit for breaking lines, then
    // overwrites it with the size of the text.
    RECT r = space;
    ::DrawTextW(hdc, caption, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    ::OffsetRect(&r, ((space.right - space.left) - (r.right - r.left)) / 2,
                 ((space.bottom - space.top) - (r.bottom - r.top)) / 2);
    ::SetBkMode(hdc, TRANSPARENT);
    // The light copy is drawn first, one pixel right and down, and the shadow copy over it at the
    // true place. The other way round, the light copy would cover parts of the shadow. The text
    // colour passed in is not used on this path.
    if (disabled) {
      ::OffsetRect(&r, 1, 1);
      ::SetTextColor(hdc, Sys(COLOR_BTNHIGHLIGHT));
      ::DrawTextW(hdc, caption, -1, &r, DT_WORDBREAK | DT_CENTER);
      ::OffsetRect(&r, -1, -1);
      ::SetTextColor(hdc, Sys(COLOR_BTNSHADOW));
    } else {
      ::SetTextColor(hdc, text);
    }
    ::DrawTextW(hdc, caption, -1, &r, DT_WORDBREAK | DT_CENTER);
    ::SelectObject(hdc, oldFont);
  }

  // The measured caption block of a window's text in its own font.
  static SIZE Measured(CWnd& wnd) {
    // One pixel is enough, because the canvas only lends its DC for measuring and nothing is
    // drawn.
    Canvas canvas(1, 1, 0);
    CString caption;
    wnd.GetWindowText(caption);
    const HGDIOBJ oldFont = ::SelectObject(canvas.Dc(), reinterpret_cast<HFONT>(wnd.SendMessage(WM_GETFONT)));
    CRect rc;
    wnd.GetClientRect(&rc);
    RECT r = rc;
    ::DrawTextW(canvas.Dc(), caption, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    ::SelectObject(canvas.Dc(), oldFont);
    return {r.right - r.left, r.bottom - r.top};
  }

  void ExpectShows(CWnd& wnd, const plat::Surface& expected) {
    const std::optional<plat::Surface> shown = ShownImage(wnd);
    // The image is optional, so its presence is asserted before it is read; the comparison would
    // otherwise look into an empty value.
    ASSERT_TRUE(shown);
    EXPECT_TRUE(SameImage(*shown, expected));
  }

  // A client rectangle starts at (0, 0), so the callers use right and bottom as width and height.
  static RECT Client(CWnd& wnd) {
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc;
  }

  // How many pixels of a row segment differ from a colour.
  int Differing(CWnd& wnd, int y, int x0, int x1, COLORREF clr) {
    int n = 0;
    // The comparison counts as 0 or 1. The range includes x0 and leaves out x1.
    for (int x = x0; x < x1; ++x) n += Shown(wnd, {x, y}) != clr;
    return n;
  }
};

TEST_F(ButtonDrawing, ANumberButtonIsAGreyFaceWithItsNumberCentredAndShiftedWhilePressed) {
  Run({[&] {
         ProbeButton& b = Dlg().m_btnNumber;
         // The serif of height 30 is taller than the face: the block moves up.
         EXPECT_GT(Measured(b).cy, Client(b).bottom);
         ExpectShows(b, CaptionPicture(b, kDarkGrey, kWhite, Client(b)));
         Press(b, Centre(b));
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         // A press moves the caption one pixel right and down, while the face stays where it is.
         RECT shifted = Client(b);
         ::OffsetRect(&shifted, 1, 1);
         ExpectShows(b, CaptionPicture(b, kDarkGrey, kWhite, shifted));
         Release(b, Centre(b));
       },
       [&] {
         // Hot and focused now: the same colours, no border, no focus rectangle.
         ProbeButton& b = Dlg().m_btnNumber;
         EXPECT_TRUE(b.m_bHot);
         EXPECT_EQ(::GetFocus(), b.GetSafeHwnd());
         ExpectShows(b, CaptionPicture(b, kDarkGrey, kWhite, Client(b)));
       }});
}

TEST_F(ButtonDrawing, TheMarkerLiesCentredAtTheTopOverTheNumberWithEitherSlotAndGoesAgain) {
  // A separate copy of the marker for the expected pictures. It is loaded without LR_SHARED, so
  // the test destroys it at the end.
  const HICON marker = static_cast<HICON>(
      ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_MARKER), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  // Draws the expected picture in the button's order: face, caption, then the marker over the
  // caption. The shift moves the caption and the marker together, as a press does.
  auto withMarker = [&](ProbeButton& b, POINT shift) {
    const RECT rc = Client(b);
    Canvas canvas(rc.right, rc.bottom, kDarkGrey);
    RECT space = rc;
    ::OffsetRect(&space, shift.x, shift.y);
    DrawCaption(b, canvas.Dc(), kWhite, space);
    // The marker is 24 pixels wide, and half of what remains of the face goes to its left. It
    // starts at the top edge, so only the shift decides its y.
    const int x = (rc.right - 24) / 2 + shift.x;
    ::DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(marker), 0, x, shift.y, rc.right - x + shift.x,
                rc.bottom, DST_ICON);
    return canvas.Image();
  };
  Run({[&] { Dlg().m_btnNumber.SetIcons(IDI_MARKER, IDI_MARKER); },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         ExpectShows(b, withMarker(b, {0, 0}));
         // With the second slot empty the first one has to serve the normal state too, so the next
         // step expects the same picture as with both filled.
         b.SetIcons(IDI_MARKER, 0);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         ExpectShows(b, withMarker(b, {0, 0}));
         Press(b, Centre(b));
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         ExpectShows(b, withMarker(b, {1, 1}));
         Release(b, Centre(b));
         // Zero for both slots takes the marker away; the last step then expects nothing but the
         // face and the number.
         b.SetIcons(0, 0);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         ExpectShows(b, CaptionPicture(b, kDarkGrey, kWhite, Client(b)));
       }});
  ::DestroyIcon(marker);
}

TEST_F(ButtonDrawing, TheColourPairFollowsHotPushedAndFocus) {
  // The six colours all differ, so a slot taken by mistake shows in the face or in the caption.
  const COLORREF bkHot = RGB(200, 0, 0), fgHot = RGB(255, 255, 0);
  const COLORREF bkNormal = RGB(0, 100, 0), fgNormal = RGB(0, 255, 255);
  const COLORREF bkFocus = RGB(0, 0, 150), fgFocus = RGB(255, 0, 255);
  auto expect = [&](COLORREF bk, COLORREF fg, POINT shift = {0, 0}) {
    ProbeButton& b = Dlg().m_btnWide;
    RECT space = Client(b);
    ::OffsetRect(&space, shift.x, shift.y);
    ExpectShows(b, CaptionPicture(b, bk, fg, space));
  };
  Run({[&] {
         ProbeButton& b = Dlg().m_btnWide;
         // Without the flat border the hot and pushed looks add no edge, and the picture stays a
         // plain face with its caption.
         b.SetFlatBorder(FALSE, FALSE);
         const std::pair<BYTE, COLORREF> slots[] = {{BTN_SLOT_BK_HOT, bkHot},       {BTN_SLOT_FG_HOT, fgHot},
                                                    {BTN_SLOT_BK_NORMAL, bkNormal}, {BTN_SLOT_FG_NORMAL, fgNormal},
                                                    {BTN_SLOT_BK_FOCUS, bkFocus},   {BTN_SLOT_FG_FOCUS, fgFocus}};
         for (const auto& [slot, clr] : slots) b.SetSlotColor(slot, clr, TRUE);
       },
       [&] {
         expect(bkNormal, fgNormal);
         Dlg().m_btnWide.SetFocus();
       },
       [&] {
         expect(bkFocus, fgFocus);
         // The pointer comes to a button that still has the focus. The hot pair expected next
         // shows that hot goes before focus.
         MoveTo(Dlg().m_btnWide, Centre(Dlg().m_btnWide));
       },
       [&] {
         expect(bkHot, fgHot);
         // The pointer leaves for a corner of the dialog, so that the push that follows is not
         // mixed with the hot state.
         MoveTo(Dlg(), {2, 2});
       },
       [&] { Dlg().m_btnWide.SendMessage(BM_SETSTATE, TRUE); },
       [&] {
         // A pushed button uses the hot pair even with the pointer elsewhere, and its caption
         // moves by one pixel.
         expect(bkHot, fgHot, {1, 1});
         Dlg().m_btnWide.SendMessage(BM_SETSTATE, FALSE);
         Dlg().m_btnWide.EnableWindow(FALSE);
       },
       [&] {
         // Disabled: the face keeps the rule (the focus has moved on).
         EXPECT_EQ(Shown(Dlg().m_btnWide, {1, 1}), bkNormal);
       }});
}

// The 3-D edge as four polylines, each line without its end point, later
// lines over earlier ones.
std::map<std::pair<int, int>, COLORREF> ThreeDEdge(RECT r) {
  const LONG l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // Two lines light the top and left, two shade the bottom and right, each pair two pixels deep.
  // The order matters at the corners: on a 90 x 52 edge the first line colours (89, 0), and the
  // dark shadow, running up to y = -1 exclusive, then takes it over.
  const struct {
    int color;
    std::array<POINT, 3> pts;
  } lines[] = {
      {COLOR_BTNHIGHLIGHT, {{{l, b - 1}, {l, t}, {rt, t}}}},
      {COLOR_3DLIGHT, {{{l + 1, b - 1}, {l + 1, t + 1}, {rt, t + 1}}}},
      {COLOR_3DDKSHADOW, {{{l, b - 1}, {rt - 1, b - 1}, {rt - 1, t - 1}}}},
      {COLOR_BTNSHADOW, {{{l + 1, b - 2}, {rt - 2, b - 2}, {rt - 2, t}}}},
  };
  std::map<std::pair<int, int>, COLORREF> pixels;
  for (const auto& line : lines) {
    for (int s = 0; s < 2; ++s) {
      // Walks from one point to the next in steps of -1, 0 or 1 and stops short of the end, as GDI
      // lines do. Writing to the map replaces an earlier colour, so the later line wins.
      POINT p = line.pts[s];
      const POINT end = line.pts[s + 1];
      const int dx = (end.x > p.x) - (end.x < p.x), dy = (end.y > p.y) - (end.y < p.y);
      for (; p.x != end.x || p.y != end.y; p.x += dx, p.y += dy) pixels[{p.x, p.y}] = Sys(line.color);
    }
  }
  return pixels;
}

TEST_F(ButtonDrawing, OtherLooksDrawTheirBordersAndFocusRectangles) {
  // Ring 0 when there is no 3-D edge: nothing, the thin edges, or the
  // one-pixel shadow frame of a pushed button that is not flat.
  enum class Ring { None, Raised, Sunken, Shadow };
  // One look of the button: what brings it about, and which of the edges, frames and focus
  // rectangles should then be seen.
  struct Case {
    const char* name;
    std::function<void(ButtonDrawing&)> setup;
    bool threeD;      // the 3-D edge
    bool frame;       // the black frame, everything else one pixel in
    Ring thin;        // the thin flat edge
    int focusInset;   // 0: no focus rectangle
  };
  // Fetches the button through the fixture at each call, so that no case holds on to a button
  // across a Restart.
  auto wide = [](ButtonDrawing& t) -> ProbeButton& { return t.Dlg().m_btnWide; };
  const Case cases[] = {
      {"not flat", [wide](ButtonDrawing& t) { wide(t).SetFlat(FALSE, TRUE); }, true, false, Ring::None, 0},
      {"not flat, focused",
       [wide](ButtonDrawing& t) {
         // The black frame takes the outermost pixel and pushes the rest inwards, so the focus
         // rectangle is expected 4 pixels in where the unframed looks have it at 3.
         wide(t).SetFlat(FALSE, TRUE);
         wide(t).SetFocus();
       },
       true, true, Ring::None, 4},
      {"not flat, default look",
       [wide](ButtonDrawing& t) {
         wide(t).SetFlat(FALSE, TRUE);
         wide(t).SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
       },
       true, true, Ring::None, 0},
      {"not flat, pushed",
       [wide](ButtonDrawing& t) {
         // A pushed button that is not flat loses the 3-D edge and shows a one-pixel shadow frame
         // instead.
         wide(t).SetFlat(FALSE, TRUE);
         wide(t).SendMessage(BM_SETSTATE, TRUE);
       },
       false, false, Ring::Shadow, 0},
      {"flat, hot", [wide](ButtonDrawing& t) { t.MoveTo(wide(t), Centre(wide(t))); }, false, false, Ring::Raised, 0},
      {"flat, pushed", [wide](ButtonDrawing& t) { wide(t).SendMessage(BM_SETSTATE, TRUE); }, false, false,
       Ring::Sunken, 0},
      {"flat, hot, no flat border",
       [wide](ButtonDrawing& t) {
         // The same hot state as in the raised case, but with the flat border switched off no edge
         // may appear.
         wide(t).SetFlatBorder(FALSE, TRUE);
         t.MoveTo(wide(t), Centre(wide(t)));
       },
       false, false, Ring::None, 0},
      {"flat, focused", [wide](ButtonDrawing& t) { wide(t).SetFocus(); }, false, false, Ring::None, 0},
      {"flat, focused, focus rectangle",
       [wide](ButtonDrawing& t) {
         wide(t).SetFlatFocusRect(TRUE, TRUE);
         wide(t).SetFocus();
       },
       false, false, Ring::None, 3},
      {"see-through, not flat, focused",
       [wide](ButtonDrawing& t) {
         // Focused first: the focus change paints at once, and the backdrop
         // is to be captured from the parent's fresh paint.
         wide(t).SetFocus();
         wide(t).SetSeeThrough(TRUE, FALSE);
         wide(t).SetFlat(FALSE, FALSE);
         t.Dlg().Invalidate(TRUE);
       },
       true, false, Ring::None, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Run({[&] { c.setup(*this); },
         [&] {
           ProbeButton& b = wide(*this);
           const RECT rc = Client(b);
           // A see-through button has no face of its own, so the dialog's background colour is
           // expected in its place.
           const COLORREF face = b.m_bSeeThrough ? Dlg().m_clrBack : Sys(COLOR_BTNFACE);
           const int in = c.frame ? 1 : 0;
           if (c.frame) {
             for (POINT p : {POINT{0, 0}, POINT{rc.right / 2, 0}, POINT{rc.right - 1, rc.bottom - 1}, POINT{0, rc.bottom / 2}}) {
               EXPECT_EQ(Shown(b, p), RGB(0, 0, 0)) << p.x << "," << p.y;
             }
           }
           if (c.threeD) {
             // The 3-D edge is computed on the rectangle left inside the black frame, when there
             // is one.
             RECT edge = rc;
             ::InflateRect(&edge, -in, -in);
             for (const auto& [p, clr] : ThreeDEdge(edge)) EXPECT_EQ(Shown(b, {p.first, p.second}), clr) << p.first << "," << p.second;
             // The first pixel past the two-pixel edge must be face again, which shows that the
             // edge is no thicker.
             EXPECT_EQ(Shown(b, {in + 2, rc.bottom / 2}), face);
           } else if (c.thin == Ring::Shadow) {
             for (POINT p : {POINT{0, 0}, POINT{rc.right - 1, 0}, POINT{0, rc.bottom - 1}, POINT{rc.right - 1, rc.bottom - 1}}) {
               EXPECT_EQ(Shown(b, p), Sys(COLOR_BTNSHADOW)) << p.x << "," << p.y;
             }
             EXPECT_EQ(Shown(b, {1, 1}), face);
           } else if (c.thin != Ring::None) {
             // A sunken edge is a raised one with its two colours swapped.
             const COLORREF tl = Sys(c.thin == Ring::Raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
             const COLORREF br = Sys(c.thin == Ring::Raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
             EXPECT_EQ(Shown(b, {0, 0}), tl);
             // The top line ends at right - 2 and the left one at bottom - 2. The top right and
             // bottom left corners belong to the darker side when raised and to the lighter side
             // when sunken, as the next checks expect.
             EXPECT_EQ(Shown(b, {rc.right - 2, 0}), tl);
             EXPECT_EQ(Shown(b, {0, rc.bottom - 2}), tl);
             EXPECT_EQ(Shown(b, {rc.right - 1, 0}), br);
             EXPECT_EQ(Shown(b, {0, rc.bottom - 1}), br);
             EXPECT_EQ(Shown(b, {rc.right - 1, rc.bottom - 1}), br);
             EXPECT_EQ(Shown(b, {1, 1}), face);
           } else {
             EXPECT_EQ(Shown(b, {0, 0}), face);
             EXPECT_EQ(Shown(b, {rc.right - 1, rc.bottom - 1}), face);
           }
           // The focus rectangle: dotted on its line, nothing one pixel outside it.
           const int inset = c.focusInset ? c.focusInset : 3;
           // The line is dotted, so part of its pixels keep the face colour and some difference is
           // enough. Counting against the face also relies on the caption staying clear of these
           // top rows.
           const int dotted = Differing(b, inset, inset + 1, rc.right - inset - 1, face);
           const int outside = Differing(b, inset - 1, inset, rc.right - inset, face);
           if (c.focusInset) {
             EXPECT_GT(dotted, 0);
             EXPECT_EQ(outside, 0);
           } else {
             EXPECT_EQ(dotted, 0);
           }
         }});
  }
}

// Pushed or checked, a check-box-mode button takes the hot colours of the
// pushed look but keeps its caption where it is.
TEST_F(ButtonDrawing, TheCaptionOfACheckBoxModeButtonNeverMoves) {
  const COLORREF bkHot = RGB(200, 0, 0), fgHot = RGB(255, 255, 0);
  const COLORREF bkNormal = RGB(0, 100, 0), fgNormal = RGB(0, 255, 255);
  struct Case {
    const char* name;
    std::function<void(ProbeButton&)> state;
    COLORREF bk, fg;
  };
  const Case cases[] = {
      {"released", [](ProbeButton&) {}, bkNormal, fgNormal},
      {"pressed", [](ProbeButton& b) { b.SendMessage(BM_SETSTATE, TRUE); }, bkHot, fgHot},
      {"checked", [](ProbeButton& b) { b.SendMessage(BM_SETCHECK, BST_CHECKED); }, bkHot, fgHot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Run({[&] {
           ProbeButton& b = Dlg().m_btnCheck;
           b.SetFont(&Dlg().m_fontNumbers);
           b.SetWindowText(L"8");
           b.SetFlatBorder(FALSE, FALSE);
           // Normal and focus get the same colours, so it makes no difference to the expected
           // picture whether the button has the focus.
           for (BYTE slot : {BTN_SLOT_BK_NORMAL, BTN_SLOT_BK_FOCUS}) b.SetSlotColor(slot, bkNormal, FALSE);
           for (BYTE slot : {BTN_SLOT_FG_NORMAL, BTN_SLOT_FG_FOCUS}) b.SetSlotColor(slot, fgNormal, FALSE);
           b.SetSlotColor(BTN_SLOT_BK_HOT, bkHot, FALSE);
           b.SetSlotColor(BTN_SLOT_FG_HOT, fgHot, TRUE);
           // The state comes last, when font, caption and colours are in place, so the next step
           // sees them together.
           c.state(b);
         },
         [&] {
           ProbeButton& b = Dlg().m_btnCheck;
           // The caption is expected in the unshifted client area for the pressed and checked
           // cases too; in an ordinary button it would move by one pixel.
           ExpectShows(b, CaptionPicture(b, c.bk, c.fg, Client(b)));
         }});
  }
}

TEST_F(ButtonDrawing, ADisabledCaptionIsEmbossedInTheSystemColours) {
  Run({[&] { Dlg().m_btnWide.EnableWindow(FALSE); },
       [&] {
         ProbeButton& b = Dlg().m_btnWide;
         // The text colour is passed as 0 because the embossed caption takes its two colours from
         // the system.
         ExpectShows(b, CaptionPicture(b, Sys(COLOR_BTNFACE), 0, Client(b), true));
       }});
}

TEST_F(ButtonDrawing, ASeeThroughButtonKeepsTheBackdropItFirstSawUntilTheSystemColoursChange) {
  const COLORREF second = RGB(0xA0, 0x30, 0x10);
  // Noted in one step and compared in later ones, so it lives outside the lambdas.
  std::size_t objects = 0;
  // The parent's pixels from under the button, which a gradient makes
  // different from those anywhere else.
  auto fromUnder = [&](ProbeButton& b) {
    CRect rc;
    b.GetWindowRect(&rc);
    // From screen to dialog coordinates, because the gradient is a function of the dialog's own
    // pixels.
    Dlg().ScreenToClient(&rc);
    Canvas canvas(rc.Width(), rc.Height(), 0);
    for (int y = 0; y < rc.Height(); ++y) {
      // Pixel (x, y) of the button lies over (left + x, top + y) of the dialog. A backdrop
      // captured at a wrong offset would therefore show other colours.
      for (int x = 0; x < rc.Width(); ++x) ::SetPixel(canvas.Dc(), x, y, CButtonTestDlg::Gradient(rc.left + x, rc.top + y));
    }
    return canvas.Image();
  };
  // The backdrop is what the parent shows under the button when it is
  // captured, so the parent paints first.
  Run({[&] {
         Dlg().m_bGradient = true;
         Dlg().m_btnEmpty.SetSeeThrough(TRUE, FALSE);
         Dlg().Invalidate(TRUE);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         ExpectShows(b, fromUnder(b));
         EXPECT_NE(b.m_dcBackdrop.GetSafeHdc(), nullptr);
         objects = plat::gdi::LiveObjectCount();
         // The dialog now paints itself in one flat colour. The next step finds that colour on the
         // dialog but still the old gradient on the button.
         Dlg().m_bGradient = false;
         Dlg().m_clrBack = second;
         Dlg().Invalidate(TRUE);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         EXPECT_EQ(Shown(Dlg(), {2, 2}), second);
         ExpectShows(b, fromUnder(b));
         // Repainting from the kept backdrop must not create objects that stay behind.
         EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
         const INT element = COLOR_BTNFACE;
         // Sets the face colour to the value it already has. No colour changes, but the change
         // message still goes out, and that is what makes the button let go of its backdrop.
         const COLORREF face = Sys(COLOR_BTNFACE);
         ::SetSysColors(1, &element, &face);
       },
       [&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         EXPECT_EQ(Shown(b, Centre(b)), second);
         // The new backdrop has replaced the old one instead of adding to it, so the count is what
         // it was before.
         EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
       }});
}

TEST_F(ButtonDrawing, TheImageSlotFollowsPushedHotAndCheckBoxMode) {
  const COLORREF hot = RGB(255, 0, 0);
  const COLORREF normal = RGB(0, 0, 255);
  struct Case {
    const char* name;
    int id;
    bool normalSlot;
    std::function<void(ButtonDrawing&, ProbeButton&)> state;
    // The pixel is chosen so that a move can be told. A pushed icon on the empty button covers x
    // 27 to 34 and y 1 to 8, so (34, 8) is icon only if it moved; (14, 0) on the check button is
    // icon only if it did not.
    POINT at;  // a pixel inside the 8 x 8 icon
    COLORREF expected;
  };
  auto none = [](ButtonDrawing&, ProbeButton&) {};
  // Point (2, 20) lies inside both buttons but below and left of the icon, which is 8 high and
  // starts at the top.
  auto hover = [](ButtonDrawing& t, ProbeButton& b) { t.MoveTo(b, {2, 20}); };
  auto push = [](ButtonDrawing&, ProbeButton& b) { b.SendMessage(BM_SETSTATE, TRUE); };
  auto check = [](ButtonDrawing&, ProbeButton& b) { b.SendMessage(BM_SETCHECK, BST_CHECKED); };
  // IDC_EMPTY is 60 x 26: the icon spans x 26..33; IDC_CHECK is 36 x 24: 14..21.
  const Case cases[] = {
      {"normal", IDC_EMPTY, true, none, {27, 1}, normal},
      {"hot", IDC_EMPTY, true, hover, {27, 1}, hot},
      {"pushed: moved by the push shift", IDC_EMPTY, true, push, {34, 8}, hot},
      {"only the hot slot", IDC_EMPTY, false, none, {27, 1}, hot},
      {"check-box mode, hot", IDC_CHECK, true, hover, {15, 1}, normal},
      {"check-box mode, checked: not moved", IDC_CHECK, true, check, {14, 0}, hot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Run({[&] {
           ProbeButton& b = Dlg().Button(c.id);
           // Hot image first, normal second. Where the normal one is null, the hot icon is
           // expected in the normal state as well.
           b.SetIconHandles(SolidIcon(8, 8, hot), c.normalSlot ? SolidIcon(8, 8, normal) : nullptr);
           c.state(*this, b);
         },
         [&] { EXPECT_EQ(Shown(Dlg().Button(c.id), c.at), c.expected); }});
  }
}

TEST_F(ButtonDrawing, ADisabledButtonDrawsItsIconEmbossed) {
  // IDC_EMPTY is 60 x 26 without text: the 8 x 8 icon lies at (26, 0).
  const COLORREF red = RGB(255, 0, 0);
  // A second icon of the same look for the expected picture, destroyed at the end of the test; the
  // button gets its own.
  const HICON reference = SolidIcon(8, 8, red);
  Run({[&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         b.SetIconHandles(SolidIcon(8, 8, red), nullptr);
         b.EnableWindow(FALSE);
       },
       [&] {
         Canvas canvas(60, 26, Sys(COLOR_BTNFACE));
         ::DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(reference), 0, 26, 0, 34, 26,
                     DST_ICON | DSS_DISABLED);
         ExpectShows(Dlg().m_btnEmpty, canvas.Image());
         // Makes sure the emboss took effect: had the disabled flag no influence on either side,
         // both pictures would hold the plain red icon and still be equal.
         EXPECT_NE(Shown(Dlg().m_btnEmpty, {29, 3}), red);
       }});
  ::DestroyIcon(reference);
}

TEST_F(ButtonDrawing, ImagesArePlacedByTheLayout) {
  struct Case {
    const char* name;
    int id;
    BYTE layout;
    BOOL bHasText;
    BOOL bPushed;
    // With a 20 x 10 image on the 90 x 52 face, the centred corner is (90 - 20) / 2 = 35 and (52 -
    // 10) / 2 = 21. Halves drop towards zero: a width of 21 gives 34, one of 101 gives -5, and a
    // height of 55 gives -1.
    SIZE image;
    RECT caption;  // before
    // The left and top edges carry the placement, while right and bottom are those of the face,
    // not of the image. A push moves the four edges by one, so (35, 0, 90, 52) becomes (36, 1, 91,
    // 53); in check-box mode it moves none.
    RECT expectedImage;
    // Beside text, the caption gives way to the image: on the left it starts at 3 + 20 = 23. For
    // an image on the right, the caption starts out from 4 to 90, and its new right edge is 86 -
    // 20 - 3 = 63, counted from its width and not from its old right edge.
    RECT expectedCaption;
  };
  // IDC_WIDE is 90 x 52, IDC_CHECK 36 x 24; margins (3, 3).
  const Case cases[] = {
      {"left, text", IDC_WIDE, 0, TRUE, FALSE, {20, 10}, {0, 0, 90, 52}, {3, 21, 90, 52}, {23, 0, 90, 52}},
      {"left, no text", IDC_WIDE, 0, FALSE, FALSE, {20, 10}, {0, 0, 90, 52}, {35, 21, 90, 52}, {0, 0, 90, 52}},
      {"above, text", IDC_WIDE, 1, TRUE, FALSE, {20, 10}, {0, 0, 90, 52}, {35, 3, 90, 52}, {0, 10, 90, 52}},
      {"above, no text", IDC_WIDE, 1, FALSE, FALSE, {20, 10}, {0, 0, 90, 52}, {35, 21, 90, 52}, {0, 0, 90, 52}},
      {"right, text", IDC_WIDE, 2, TRUE, FALSE, {20, 10}, {4, 0, 90, 52}, {67, 21, 90, 52}, {3, 0, 63, 52}},
      {"right, no text", IDC_WIDE, 2, FALSE, FALSE, {20, 10}, {0, 0, 90, 52}, {35, 0, 90, 52}, {0, 0, 90, 52}},
      {"on text", IDC_WIDE, 3, TRUE, FALSE, {20, 10}, {0, 0, 90, 52}, {35, 0, 90, 52}, {0, 0, 90, 52}},
      {"on text, odd difference", IDC_WIDE, 3, FALSE, FALSE, {21, 10}, {0, 0, 90, 52}, {34, 0, 90, 52}, {0, 0, 90, 52}},
      {"wider than the face", IDC_WIDE, 3, TRUE, FALSE, {101, 10}, {0, 0, 90, 52}, {-5, 0, 90, 52}, {0, 0, 90, 52}},
      {"taller than the face", IDC_WIDE, 0, FALSE, FALSE, {20, 55}, {0, 0, 90, 52}, {35, -1, 90, 52}, {0, 0, 90, 52}},
      {"unknown layout", IDC_WIDE, 7, TRUE, FALSE, {20, 10}, {0, 0, 90, 52}, {0, 0, 90, 52}, {0, 0, 90, 52}},
      {"unknown layout, pushed", IDC_WIDE, 9, TRUE, TRUE, {20, 10}, {0, 0, 90, 52}, {1, 1, 91, 53}, {0, 0, 90, 52}},
      {"pushed", IDC_WIDE, 3, TRUE, TRUE, {20, 10}, {0, 0, 90, 52}, {36, 1, 91, 53}, {0, 0, 90, 52}},
      {"pushed in check-box mode", IDC_CHECK, 3, TRUE, TRUE, {20, 10}, {0, 0, 36, 24}, {8, 0, 36, 24}, {0, 0, 36, 24}},
  };
  Run({[&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ProbeButton& b = Dlg().Button(c.id);
      b.SetLayout(c.layout, FALSE);
      const RECT item = Client(b);
      // A copy for each case, because PlaceImage changes the caption rectangle in place.
      RECT caption = c.caption;
      RECT image{};
      b.PlaceImage(c.bHasText, &item, &caption, c.bPushed, static_cast<DWORD>(c.image.cx),
                   static_cast<DWORD>(c.image.cy), &image);
      EXPECT_TRUE(::EqualRect(&image, &c.expectedImage))
          << image.left << "," << image.top << "," << image.right << "," << image.bottom;
      EXPECT_TRUE(::EqualRect(&caption, &c.expectedCaption))
          << caption.left << "," << caption.top << "," << caption.right << "," << caption.bottom;
    }
    // Other margins move the image and the caption with them.
    ProbeButton& b = Dlg().m_btnWide;
    // The image now starts at the new margin, 5, and the caption at 5 + 20 = 25. For the layout
    // above the text, the vertical margin of 7 becomes the image's top.
    b.SetImageMargin(5, 7, FALSE);
    const RECT item = Client(b);
    RECT caption = item;
    RECT image{};
    b.SetLayout(BTN_LAYOUT_IMAGE_LEFT, FALSE);
    b.PlaceImage(TRUE, &item, &caption, FALSE, 20, 10, &image);
    EXPECT_EQ(image.left, 5);
    EXPECT_EQ(caption.left, 25);
    b.SetLayout(BTN_LAYOUT_IMAGE_ABOVE, FALSE);
    b.PlaceImage(TRUE, &item, &caption, FALSE, 20, 10, &image);
    EXPECT_EQ(image.top, 7);
  }});
}

// An 8 x 8 image with a red 4 x 4 square in the middle and its mask.
std::pair<HBITMAP, HBITMAP> SquareBitmap() {
  const HBITMAP image = ::CreateBitmap(8, 8, 1, 32, nullptr);
  const HBITMAP mask = ::CreateBitmap(8, 8, 1, 1, nullptr);
  const HDC hdc = ::CreateCompatibleDC(nullptr);
  const RECT all{0, 0, 8, 8};
  const RECT square{2, 2, 6, 6};
  // The mask is white where the background is kept and black where the image shows. One DC serves
  // both bitmaps in turn, first the mask, then the image.
  const HGDIOBJ old = ::SelectObject(hdc, mask);
  ::FillRect(hdc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::FillRect(hdc, &square, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::SelectObject(hdc, image);
  const HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(hdc, &square, red);
  ::DeleteObject(red);
  ::SelectObject(hdc, old);
  ::DeleteDC(hdc);
  // The DC's first bitmap was put back before the DC went, so neither of these is selected
  // anywhere; a bitmap can be in only one DC at a time.
  return {image, mask};
}

TEST_F(ButtonDrawing, AMaskedBitmapShowsThroughItsMaskAndEmbossesWhenDisabled) {
  // IDC_EMPTY is 60 x 26 without text: the image lies at (26, 0).
  auto expected = [](bool embossed, POINT at) {
    // The empty button's face with the square drawn at the image's corner plus 2, where it sits
    // inside the 8 x 8 bitmap. A corner of (-100, -100) puts the square off the canvas and leaves
    // the bare face.
    Canvas canvas(60, 26, Sys(COLOR_BTNFACE));
    const RECT square{at.x + 2, at.y + 2, at.x + 6, at.y + 6};
    // Light square first, one pixel right and down, then the shadow square over it, so that only a
    // rim of light remains at the right and bottom.
    if (embossed) {
      RECT lit = square;
      ::OffsetRect(&lit, 1, 1);
      const HBRUSH light = ::CreateSolidBrush(Sys(COLOR_BTNHIGHLIGHT));
      ::FillRect(canvas.Dc(), &lit, light);
      ::DeleteObject(light);
    }
    const HBRUSH ink = ::CreateSolidBrush(embossed ? Sys(COLOR_BTNSHADOW) : RGB(255, 0, 0));
    ::FillRect(canvas.Dc(), &square, ink);
    ::DeleteObject(ink);
    return canvas.Image();
  };
  std::size_t objects = 0;
  Run({[&] {
         const auto [image, mask] = SquareBitmap();
         // Switched off so that the pushed look adds no edge and the square is the one thing drawn
         // on the face.
         Dlg().m_btnEmpty.SetFlatBorder(FALSE, FALSE);
         EXPECT_TRUE(Dlg().m_btnEmpty.SetBitmapSlot(0, image, mask));
       },
       [&] {
         ExpectShows(Dlg().m_btnEmpty, expected(false, {26, 0}));
         Dlg().m_btnEmpty.SendMessage(BM_SETSTATE, TRUE);
       },
       [&] {
         // The push moves the image by one pixel, from (26, 0) to (27, 1).
         ExpectShows(Dlg().m_btnEmpty, expected(false, {27, 1}));
         Dlg().m_btnEmpty.SendMessage(BM_SETSTATE, FALSE);
         Dlg().m_btnEmpty.EnableWindow(FALSE);
         objects = plat::gdi::LiveObjectCount();
       },
       [&] {
         ExpectShows(Dlg().m_btnEmpty, expected(true, {26, 0}));
         // Embossing may use objects of its own while it draws, but none may remain afterwards.
         EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);
         // Turns the disabled look off while the button stays disabled; the next step then expects
         // the plain red square again.
         Dlg().m_btnEmpty.SetDisabledLook(FALSE, TRUE);
       },
       [&] {
         ExpectShows(Dlg().m_btnEmpty, expected(false, {26, 0}));
         // A bitmap in the normal slot alone is not drawn.
         const auto [image, mask] = SquareBitmap();
         Dlg().m_btnEmpty.FreeImages();
         // Slot 1 is filled right after both were freed. The next step expects the bare face, so
         // the normal slot does not stand in for an empty slot 0.
         Dlg().m_btnEmpty.SetBitmapSlot(1, image, mask);
       },
       [&] { ExpectShows(Dlg().m_btnEmpty, expected(false, {-100, -100})); }});
}

// The raised edge of the hot look leaves the DC's background colour at its
// shadow; the bitmap step starts from white again, so the mask's white bits
// keep the face as it is around the image.
TEST_F(ButtonDrawing, AHotBorderedButtonKeepsItsFaceAroundAMaskedBitmap) {
  // A light colour that is not white, so that white left around the image would show against it.
  const COLORREF face = RGB(0xE0, 0xE8, 0xF0);
  Run({[&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         const auto [image, mask] = SquareBitmap();
         b.SetSlotColor(BTN_SLOT_BK_HOT, face, FALSE);
         EXPECT_TRUE(b.SetBitmapSlot(0, image, mask));
         // Near the corner, away from the image, but inside the button, which is all it takes to
         // make it hot.
         MoveTo(b, {2, 2});
       },
       [&] {
         ProbeButton& b = Dlg().m_btnEmpty;
         ASSERT_TRUE(b.m_bHot);
         Canvas canvas(60, 26, face);
         ::SetBkColor(canvas.Dc(), RGB(0xFF, 0xFF, 0xFF));
         // The image's corner (26, 0) plus the square's own offset of 2.
         const RECT square{28, 2, 32, 6};
         const HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
         ::FillRect(canvas.Dc(), &square, red);
         ::DeleteObject(red);
         // The raised thin edge over everything.
         const RECT edges[][2] = {{{0, 0, 59, 1}, {0, 0, 1, 25}}, {{59, 0, 60, 26}, {0, 25, 60, 26}}};
         for (int i = 0; i < 2; ++i) {
           // The light lines stop one pixel short of the right and bottom, and the shadow lines
           // run the full length, so the two shared corners are shadow.
           const HBRUSH brush = ::CreateSolidBrush(Sys(i == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
           for (const RECT& r : edges[i]) ::FillRect(canvas.Dc(), &r, brush);
           ::DeleteObject(brush);
         }
         ExpectShows(b, canvas.Image());
       }});
}

TEST_F(ButtonDrawing, ACaptionWiderThanTheFaceOverflowsBothSidesEqually) {
  Run({[&] {
         // A caption with an odd excess, so that halving it has to round.
         ProbeButton& b = Dlg().m_btnNumber;
         // How wide a caption turns out depends on the font, so several are tried and the first
         // with an odd difference is kept. If none has one, the last stays and the check in the
         // next step fails.
         for (const wchar_t* text : {L"WWWW", L"WWWWW", L"WWW", L"MMMM", L"WMWM", L"WWWWWW", L"MMMMM"}) {
           b.SetWindowText(text);
           if ((Client(b).right - Measured(b).cx) % 2 != 0) break;
         }
       },
       [&] {
         ProbeButton& b = Dlg().m_btnNumber;
         const LONG excess = Client(b).right - Measured(b).cx;
         EXPECT_LT(excess, 0);
         // Compared with 0 rather than 1, because the remainder of a negative odd number is -1 in
         // C++.
         EXPECT_NE(excess % 2, 0);
         // Halving rounds towards zero: a caption 5 pixels too wide starts 2 pixels left of the
         // face and runs 3 past its right edge.
         ExpectShows(b, CaptionPicture(b, kDarkGrey, kWhite, Client(b)));
       }});
}

}  // namespace
}  // namespace controls_test
