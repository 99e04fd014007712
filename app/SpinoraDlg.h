// The table window: the picture, the message label and the 37 number
// buttons; it collects the numbers the wheel produced in groups of four and
// suggests a number to bet on.
#pragma once

#include <afxwin.h>

#include "ButtonST.h"
#include "TransparentStatic.h"
#include "resource.h"

// Result of ComputeSuggestion when no number can be suggested.
constexpr int SUGGESTION_NONE = 40;

class CSpinoraDlg : public CDialog {
 public:
  explicit CSpinoraDlg(CWnd* pParent = nullptr);
  ~CSpinoraDlg() override;

  enum { IDD = IDD_TABLE_DIALOG };

 protected:
  DECLARE_MESSAGE_MAP()

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();

  // One handler per number button, each entering its own number.
  template <int N>
  afx_msg void OnNumber() {
    OnNumberClicked(N);
  }

  void OnNumberClicked(int nNumber);
  int ComputeSuggestion() const;
  static int RoundToInt(float fValue);
  void ShowMarker(int nNumber, BOOL bShow);

  // The current group: its four numbers and how many have been entered.
  UINT m_nFirst{};
  UINT m_nSecond{};
  UINT m_nThird{};
  UINT m_nFourth{};
  int m_nEntered{};

  CFont m_fontMessage;
  CFont m_fontNumbers;
  CTransparentStatic m_lblMessage;
  CButtonST m_btnNumber[37];
  HICON m_hIcon{};

  friend class CSpinoraDlgProbe;
};

void SetMarker(CButtonST* pButton, BOOL bShow);
