// Identifiers of the class library tests' dialog templates.
#define IDD_AT_ORIGIN 100
#define IDD_PLACED 101
#define IDD_CENTER_STYLE 102
#define IDC_LABEL 1000
#define IDC_PUSH 1001
#define IDC_DRAWN 1002
#define IDC_SECOND 1003
