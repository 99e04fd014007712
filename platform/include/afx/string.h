// The class library's string: wide text with value semantics.
#pragma once

#include <string>

#include "windows.h"

// Text lives in one std::wstring, so copies are independent. The pointer constructors, assignment,
// += and Compare take a null pointer as empty text. The LPCTSTR conversion and GetString lend a
// pointer into this object, which must not be used once the string changes or is destroyed.
class CString {
 public:
  CString() = default;
  CString(LPCTSTR psz) : text_(psz ? psz : L"") {}
  CString(LPCTSTR pch, int nLength) : text_(pch && nLength > 0 ? std::wstring(pch, static_cast<std::size_t>(nLength)) : std::wstring()) {}
  // A count of zero or less gives an empty string; cast unchecked, -1 would become a huge size.
  CString(TCHAR ch, int nRepeat = 1) : text_(nRepeat > 0 ? static_cast<std::size_t>(nRepeat) : 0, ch) {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  // Throws std::out_of_range outside 0 to GetLength() - 1. A negative index casts to a huge one,
  // so it throws too.
  TCHAR GetAt(int nIndex) const { return text_.at(static_cast<std::size_t>(nIndex)); }
  TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
  operator LPCTSTR() const { return text_.c_str(); }
  LPCTSTR GetString() const { return text_.c_str(); }

  CString& operator=(LPCTSTR psz) {
    text_ = psz ? psz : L"";
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(LPCTSTR psz) {
    if (psz) text_ += psz;
    return *this;
  }
  CString& operator+=(TCHAR ch) {
    text_ += ch;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend CString operator+(CString a, LPCTSTR b) { return a += b; }
  friend CString operator+(LPCTSTR a, const CString& b) { return CString(a) += b; }

  int Compare(LPCTSTR psz) const { return text_.compare(psz ? psz : L""); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

 private:
  std::wstring text_;
};
