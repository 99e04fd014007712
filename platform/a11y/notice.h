// A notice for screen readers: an object of the notification role that
// carries what a label has just come to say. Screen readers speak a
// notification that appears without moving the focus, where they keep quiet
// about a label's changed text; the label itself stays as it is for readers
// that follow live regions. As a desktop's notifications do, the notice has
// no name of its own and holds its text in one line, a label: readers put
// that line on the braille display and in their history of notifications,
// and leave out a line that only repeats the notice's name.
#pragma once

#include <string>

struct sd_bus;

namespace plat::a11y {

inline constexpr char kNoticePath[] = "/org/a11y/atspi/accessible/notice";
inline constexpr char kNoticeLinePath[] = "/org/a11y/atspi/accessible/notice/line";

struct Notice {
  std::string text;  // UTF-8; empty while there is nothing to tell
};

// Serves the notice and its line on `bus` for as long as it lives; negative
// errno on failure. `notice` must outlive the bus.
int ExportNotice(sd_bus* bus, Notice* notice);

}  // namespace plat::a11y
