// Changes of the system colours.
#pragma once

namespace plat::user {

// Tells every top-level window that the system colours changed
// (WM_SYSCOLORCHANGE; top-level windows pass it on to their children as they
// see fit) and repaints everything in the new colours.
void AnnounceColourChange();

}  // namespace plat::user
