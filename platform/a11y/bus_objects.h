// The accessible objects on the bus: the application at the root path and
// one object per window, answered from the window system as asked.
#pragma once

#include <string>

#include "win/types.h"

struct sd_bus;

namespace plat::a11y {

struct Exported {
  // The registry's desktop, parent of the application object; known once
  // the application is embedded.
  std::string desktopName = "org.a11y.atspi.Registry";
  std::string desktopPath = "/org/a11y/atspi/accessible/root";
  // A focus move a reader asked for, made by RunReaderRequests.
  HWND pendingFocus = nullptr;
};

// Serves the objects' interfaces on `bus` for as long as it lives; negative
// errno on failure. `exported` must outlive the bus.
int ExportObjects(sd_bus* bus, Exported* exported);

// Makes what readers asked for that changes the program's state. Call it
// after sd_bus_process has returned, never from inside it.
void RunReaderRequests(Exported& exported);

// The object path of a window; null names the application object.
std::string PathOf(HWND hwnd);

}  // namespace plat::a11y
