// A headless desktop under the window system, the tests' dialog template and
// a dialog procedure that records what the dialog hears.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/headless_host.h"
#include "res/resource_module.h"
#include "test_dialogs.h"
#include "windows.h"

namespace user_test {

plat::res::Bytes ResourceFile();

struct Command {
  int id;
  int code;
  bool operator==(const Command&) const = default;
};

// What the test dialog procedure saw; reset for every test.
struct Record {
  std::vector<Command> commands;
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<UINT> messages;  // every message the dialog procedure got
  HWND initFocus = nullptr;    // wParam of WM_INITDIALOG
  bool endOnCancel = false;    // EndDialog(IDCANCEL) when IDCANCEL arrives
  bool transparentLabel = false;
  int helps = 0;
};

Record& Recorded();
INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test dialog, shown and fully painted.
  HWND OpenDialog();
  // Takes and dispatches messages until nothing is left, through
  // IsDialogMessage for `dialog`'s messages when one is given.
  void Pump(HWND dialog = nullptr);
  plat::host::HeadlessHost& Host() { return *host_; }
  plat::host::WindowId HostWindow(HWND top) const;
  // A point of `hwnd`'s client area in its top-level window (the corner of
  // the frame the window system draws, if any, at 0, 0), where the host's
  // pointer events and pixels are given.
  POINT InTopLevel(HWND hwnd, POINT pt) const;
  POINT Centre(HWND hwnd) const;
  void Click(HWND hwnd, POINT pt);
  void Press(HWND hwnd, POINT pt);
  void Release(HWND hwnd, POINT pt);
  void Key(HWND top, UINT vk);
  // What the desktop shows at a point of `hwnd`'s client area.
  COLORREF Shown(HWND hwnd, POINT pt) const;

  HINSTANCE module_ = nullptr;

 private:
  plat::host::HeadlessHost* host_ = nullptr;
};

}  // namespace user_test
