// A label whose text is drawn straight onto whatever lies under it.
#pragma once

#include <afxwin.h>

class CTransparentStatic : public CStatic {
  DECLARE_DYNAMIC(CTransparentStatic)

 public:
  CTransparentStatic();
  ~CTransparentStatic() override;

 protected:
  DECLARE_MESSAGE_MAP()

  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
};
