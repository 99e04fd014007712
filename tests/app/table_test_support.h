// The real program on a headless desktop: theApp's start-up runs the table
// window, and a test's steps run each time the window has nothing left to do.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpinoraApp.h"
#include "SpinoraDlg.h"
#include "host/headless_host.h"

// Reads a number button's state. Derived only to name the members: the
// member pointers then read any CButtonST.
class CButtonSTProbe : public CButtonST {
 public:
  static HICON Icon(const CButtonST& button, int nSlot) { return (button.*&CButtonSTProbe::m_icons)[nSlot].hIcon; }
  static COLORREF SlotColor(const CButtonST& button, BYTE nSlot) { return (button.*&CButtonSTProbe::m_clrSlot)[nSlot]; }
  static BOOL FlatBorder(const CButtonST& button) { return button.*&CButtonSTProbe::m_bFlatBorder; }
};

// Reaches into the table window for what a test must check.
class CSpinoraDlgProbe {
 public:
  static CSpinoraDlg& Table();
  static int Suggest(UINT nFirst, UINT nSecond, UINT nThird, UINT nFourth);
  static int RoundToInt(float fValue) { return CSpinoraDlg::RoundToInt(fValue); }
  static CButtonST& Button(int nNumber) { return Table().m_btnNumber[nNumber]; }
  static CFont& MessageFont() { return Table().m_fontMessage; }
  static CFont& NumberFont() { return Table().m_fontNumbers; }
  static int Entered() { return Table().m_nEntered; }
  // The number the latest click entered into the group.
  static UINT LastEntered() {
    const CSpinoraDlg& t = Table();
    switch (t.m_nEntered) {
      case 1: return t.m_nFirst;
      case 2: return t.m_nSecond;
      case 3: return t.m_nThird;
      default: return t.m_nFourth;
    }
  }
};

namespace app_test {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program's start-up; each step runs when the table window is
  // idle, and after the last one the window is closed with Escape unless
  // told otherwise. Returns what InitInstance returned.
  BOOL Run(std::vector<std::function<void()>> steps, bool closeAfterwards = true);
  std::size_t StepsRun() const { return stepsRun_; }

  plat::host::HeadlessHost& Host() { return *host_; }
  HWND Table() const { return CSpinoraDlgProbe::Table().GetSafeHwnd(); }
  plat::host::WindowId HostWindow() const;
  HWND NumberButton(int n) const { return ::GetDlgItem(Table(), IDC_NUMBER_0 + n); }
  std::wstring Label() const;
  // Clicks at the centre of number n's button, as the pointer would.
  void ClickNumber(int n);
  void Key(UINT vk);
  // Checks the table window's client size and every control's place in it
  // against the designed layout.
  void ExpectDesignedLayout() const;
  // The numbers whose buttons carry the marker, ascending.
  std::vector<int> Marked() const;

 private:
  plat::host::HeadlessHost* host_ = nullptr;
  std::size_t stepsRun_ = 0;
};

}  // namespace app_test
