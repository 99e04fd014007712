// Command targets and their message maps.
//
// A message map is a table of entries searched from the most derived class
// up to CCmdTarget; the first entry that matches the message (and, for
// commands, the notification code and control id) handles it. Each entry
// holds a plain function that calls the handler, made by the ON_* macros from
// a pointer to the handler of exactly the signature the entry kind needs, so
// a handler of the wrong signature does not compile.
#pragma once

#include "afx/object.h"

class CCmdTarget;

// Calls the entry's handler for a message; the result is whether the message
// counts as handled, with the message's result in *pResult.
using AFX_PMSG = BOOL (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;    // notification code of a command entry
  UINT nID;      // first control or command id of a command entry
  UINT nLastID;  // last id of the range
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages reflected back to the control that sent them use ids from here up.
#define WM_REFLECT_BASE 0xBC00
// Command notification code of a command from a menu or the keyboard.
#define CN_COMMAND 0

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Routes a command or a reflected notification through the maps. nCode
  // carries the notification code in its low word and, for a reflected
  // message, that message in its high word (0 means WM_COMMAND).
  virtual BOOL OnCmdMsg(UINT nID, int nCode);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry, derived class first, for the message with that code
  // and id; null when no map has one.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

// Marks a message handler in a class declaration; it adds nothing.
#define afx_msg

#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();       \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    using ThisClass [[maybe_unused]] = theClass;                                     \
    using TheBaseClass = baseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The map of a class template with one type parameter.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                    \
  template <typename type_name>                                                        \
  const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const {                       \
    return GetThisMessageMap();                                                        \
  }                                                                                    \
  template <typename type_name>                                                        \
  const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap() {                         \
    using ThisClass [[maybe_unused]] = theClass<type_name>;                            \
    using TheBaseClass = baseClass;                                                    \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                      \
  { 0, 0, 0, 0, nullptr }                                                                      \
  }                                                                                            \
  ;                                                                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                          \
  }

// Handler signatures of the entry kinds, named so that they pass through
// macro arguments.
namespace afx_sig {
using v_v = void();
using b_v = BOOL();
using l_wl = LRESULT(WPARAM, LPARAM);
}  // namespace afx_sig

// An entry's function: `pfn` is the handler, checked against `Sig`; the
// remaining arguments are the body that calls it through `afxSelf`.
#define AFX_MSG_THUNK(Sig, memberFxn, ...)                                                             \
  [](CCmdTarget * afxTarget, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam,            \
     [[maybe_unused]] LRESULT * afxResult) -> BOOL {                                                    \
    Sig ThisClass::*const pfn = memberFxn;                                                              \
    [[maybe_unused]] ThisClass* const afxSelf = static_cast<ThisClass*>(afxTarget);                     \
    __VA_ARGS__;                                                                                         \
  }

// Commands: a void handler that takes nothing.
#define ON_COMMAND(id, memberFxn)                                                              \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                       \
   AFX_MSG_THUNK(afx_sig::v_v, memberFxn, (afxSelf->*pfn)(); *afxResult = 0; return TRUE)},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                            \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_MSG_THUNK(afx_sig::v_v, memberFxn, (afxSelf->*pfn)(); *afxResult = 0; return TRUE)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// A control's own notification, handed back to it by its parent. The _EX
// form's BOOL result says whether the parent is spared it (TRUE) or handles
// it too (FALSE); the plain form always keeps it from the parent.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                    \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0,               \
   AFX_MSG_THUNK(afx_sig::v_v, memberFxn, (afxSelf->*pfn)(); *afxResult = 0; return TRUE)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                           \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0,                         \
   AFX_MSG_THUNK(afx_sig::b_v, memberFxn, const BOOL afxHandled = (afxSelf->*pfn)(); *afxResult = 0; \
                 return afxHandled)},

// Any message, to a handler that takes its raw parameters.
#define ON_MESSAGE(message, memberFxn)                 \
  {static_cast<UINT>(message), 0, 0, 0,                \
   AFX_MSG_THUNK(afx_sig::l_wl, memberFxn, *afxResult = (afxSelf->*pfn)(wParam, lParam); return TRUE)},
