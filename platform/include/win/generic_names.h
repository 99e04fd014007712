// The functions' names without the W: Windows code calls them so, and this
// platform has only the wide forms. Class members of the same names (CWnd's
// SendMessage, CDC's DrawText) take the W as well, the same in every file.
#pragma once

#define CallWindowProc CallWindowProcW
#define CreateDialogIndirectParam CreateDialogIndirectParamW
#define CreateDialogParam CreateDialogParamW
#define CreateWindowEx CreateWindowExW
#define DefDlgProc DefDlgProcW
#define DefWindowProc DefWindowProcW
#define DialogBoxIndirectParam DialogBoxIndirectParamW
#define DialogBoxParam DialogBoxParamW
#define DispatchMessage DispatchMessageW
#define DrawText DrawTextW
#define GetClassInfo GetClassInfoW
#define GetClassLong GetClassLongW
#define GetClassName GetClassNameW
#define GetMessage GetMessageW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextMetrics GetTextMetricsW
#define GetWindowLongPtr GetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define GetWindowTextLength GetWindowTextLengthW
#define GetWindowText GetWindowTextW
#define IsDialogMessage IsDialogMessageW
#define PeekMessage PeekMessageW
#define PostMessage PostMessageW
#define RegisterClass RegisterClassW
#define SendDlgItemMessage SendDlgItemMessageW
#define SendMessage SendMessageW
#define SetWindowLongPtr SetWindowLongPtrW
#define SetWindowLong SetWindowLongW
#define SetWindowText SetWindowTextW
#define SetWindowsHookEx SetWindowsHookExW
#define SystemParametersInfo SystemParametersInfoW
#define UnregisterClass UnregisterClassW
