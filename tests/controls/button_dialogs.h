// Identifiers of the button tests' dialog template.
#define IDD_BUTTONS 100
#define IDC_NUMBER 1001
#define IDC_NEXT 1002
#define IDC_CHECK 1003
#define IDC_OWNER 1004
#define IDC_RADIO 1005
#define IDC_TRISTATE 1006
#define IDC_DEFAULT 1007
#define IDC_WIDE 1008
#define IDC_EMPTY 1009
#define IDC_RAW 1010
