/*
 * Collects clicks on the number buttons in groups of four, and after the fourth works out a
 * suggestion, writes it into the label and puts a marker on the suggested button. Every button's
 * click goes through its own template handler into OnNumberClicked, which fills the group's fields
 * in order and then calls ComputeSuggestion. Which button is marked is kept in file-level
 * variables, so that the next click can take the marker off.
 */
#include "SpinoraDlg.h"

#include <cmath>
#include <cwchar>
#include <iterator>

namespace {

constexpr COLORREF kFaceColor = RGB(77, 77, 77);
constexpr COLORREF kNumberColor = RGB(255, 255, 255);

// Whether a number button carries the marker now, and which one.
bool g_bMarkerShown = false;
int g_nMarkedNumber = 0;

// The font must not hold a handle yet; Attach makes it the owner of the new one. The structure
// starts zeroed and the copy stops one character short, so a long face name stays terminated.
void SetFace(CFont& font, LONG lHeight, LONG lWeight, const wchar_t* szFace) {
  LOGFONTW lf{};
  lf.lfHeight = lHeight;
  lf.lfWeight = lWeight;
  std::wcsncpy(lf.lfFaceName, szFace, LF_FACESIZE - 1);
  font.Attach(CreateFontIndirectW(&lf));
}

}  // namespace

// A button click passes no number to its handler, so each entry names an instantiation that has
// the number built in.
#define ON_NUMBER(n) ON_BN_CLICKED(IDC_NUMBER_0 + (n), &CSpinoraDlg::OnNumber<n>)

BEGIN_MESSAGE_MAP(CSpinoraDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_NUMBER(0) ON_NUMBER(1) ON_NUMBER(2) ON_NUMBER(3) ON_NUMBER(4) ON_NUMBER(5) ON_NUMBER(6)
  ON_NUMBER(7) ON_NUMBER(8) ON_NUMBER(9) ON_NUMBER(10) ON_NUMBER(11) ON_NUMBER(12)
  ON_NUMBER(13) ON_NUMBER(14) ON_NUMBER(15) ON_NUMBER(16) ON_NUMBER(17) ON_NUMBER(18)
  ON_NUMBER(19) ON_NUMBER(20) ON_NUMBER(21) ON_NUMBER(22) ON_NUMBER(23) ON_NUMBER(24)
  ON_NUMBER(25) ON_NUMBER(26) ON_NUMBER(27) ON_NUMBER(28) ON_NUMBER(29) ON_NUMBER(30)
  ON_NUMBER(31) ON_NUMBER(32) ON_NUMBER(33) ON_NUMBER(34) ON_NUMBER(35) ON_NUMBER(36)
END_MESSAGE_MAP()

#undef ON_NUMBER

CSpinoraDlg::CSpinoraDlg(CWnd* pParent) : CDialog(IDD_TABLE_DIALOG, pParent) {
  m_nEntered = 0;
  m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CSpinoraDlg::~CSpinoraDlg() = default;

void CSpinoraDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESSAGE, m_lblMessage);
  // The buttons' resource ids must be consecutive, as n is both the offset from the first id and
  // the array index.
  for (int n = 0; n < 37; ++n) DDX_Control(pDX, IDC_NUMBER_0 + n, m_btnNumber[n]);
}

BOOL CSpinoraDlg::OnInitDialog() {
  // Runs DoDataExchange, which ties the controls to their members; the button calls below need
  // that done.
  CDialog::OnInitDialog();

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  SetFace(m_fontMessage, 35, FW_BOLD, L"Bernard MT Condensed");
  GetDlgItem(IDC_MESSAGE)->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontMessage.GetSafeHandle()), TRUE);

  SetFace(m_fontNumbers, 30, 0, L"Times New Roman");
  for (int n = 0; n < 37; ++n) {
    GetDlgItem(IDC_NUMBER_0 + n)
        ->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontNumbers.GetSafeHandle()), TRUE);
  }

  for (CButtonST& button : m_btnNumber) {
    for (BYTE nSlot : {BTN_SLOT_BK_HOT, BTN_SLOT_BK_NORMAL, BTN_SLOT_BK_FOCUS}) {
      button.SetSlotColor(nSlot, kFaceColor, FALSE);
    }
    for (BYTE nSlot : {BTN_SLOT_FG_HOT, BTN_SLOT_FG_NORMAL, BTN_SLOT_FG_FOCUS}) {
      button.SetSlotColor(nSlot, kNumberColor, FALSE);
    }
    button.SetFlatBorder(FALSE, FALSE);
    button.Invalidate(TRUE);
  }
  return TRUE;
}

// Minimised, the window shows its icon centred in the client area.
void CSpinoraDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CSpinoraDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CSpinoraDlg::OnNumberClicked(int nNumber) {
  if (g_bMarkerShown) {
    ShowMarker(g_nMarkedNumber, FALSE);
    g_bMarkerShown = false;
  }

  ++m_nEntered;
  switch (m_nEntered) {
    case 1:
      m_nFirst = static_cast<UINT>(nNumber);
      break;
    case 2:
      m_nSecond = static_cast<UINT>(nNumber);
      break;
    case 3:
      m_nThird = static_cast<UINT>(nNumber);
      break;
    default:
      m_nFourth = static_cast<UINT>(nNumber);
      break;
  }
  if (m_nEntered < 4) return;
  // Reset before the result is known, so the next click starts a new group even when nothing can
  // be suggested.
  m_nEntered = 0;

  const int nSuggestion = ComputeSuggestion();
  if (nSuggestion == SUGGESTION_NONE) {
    m_lblMessage.SetWindowText(L"W\u00e4hlen Sie mindestens 4 Zahlen");
    return;
  }
  wchar_t szText[100];
  std::swprintf(szText, std::size(szText), L"Setze auf die Zahl %d", nSuggestion);
  m_lblMessage.SetWindowText(szText);
  ShowMarker(nSuggestion, TRUE);
  g_nMarkedNumber = nSuggestion;
  g_bMarkerShown = true;
}

// Two stages in single precision: the fourth number times the sum of the
// second and third, over the first plus one; when that is no number of the
// table, what is left over the first number's square, over the same sum.
int CSpinoraDlg::ComputeSuggestion() const {
  const UINT nPair = m_nSecond + m_nThird;
  const float fPair = static_cast<float>(nPair);
  const float fProduct = static_cast<float>(m_nFourth) * fPair;
  const float fDivisor = static_cast<float>(m_nFirst + 1u);
  // The divisor is at least 1. Numbers 4, 10, 5, 7 in order of entry give 7 * 15 / 5 = 21, which
  // is returned at once.
  const int nCandidate = RoundToInt(fProduct / fDivisor);
  if (nCandidate >= 0 && nCandidate <= 36) return nCandidate;

  // Numbers 2, 10, 20, 30 give 900 / 3 = 300, then 300 - 4 = 296 and 296 / 30, rounded to 10. With
  // 20, 30, 30, 20 the candidate 57 less 400 is negative, so there is no suggestion.
  const int nExcess = static_cast<int>(static_cast<UINT>(nCandidate) - m_nFirst * m_nFirst);
  if (nExcess < 0) return SUGGESTION_NONE;
  // The sum cannot be zero here: a zero sum makes the candidate 0, which has already been
  // returned.
  return RoundToInt(static_cast<float>(nExcess) / fPair);
}

// Nearest integer; exactly halfway goes to the even neighbour.
int CSpinoraDlg::RoundToInt(float fValue) {
  const float fFloor = std::floor(fValue);
  const float fFraction = fValue - fFloor;
  int nResult = static_cast<int>(fFloor);
  // 2.5 stays 2 and 3.5 becomes 4. Testing for a remainder other than 0 also covers odd negative
  // values, whose remainder is -1.
  if (fFraction > 0.5f || (fFraction == 0.5f && nResult % 2 != 0)) ++nResult;
  return nResult;
}

// A number outside 0 to 36 has no button and is ignored, both when showing and when removing.
void CSpinoraDlg::ShowMarker(int nNumber, BOOL bShow) {
  if (nNumber >= 0 && nNumber <= 36) SetMarker(&m_btnNumber[nNumber], bShow);
}

void SetMarker(CButtonST* pButton, BOOL bShow) {
  if (bShow) {
    pButton->SetIcons(IDI_MARKER, IDI_MARKER);
  } else {
    pButton->SetIcons(0, 0);
  }
}
