// Keeps what a library writes on stderr while it starts, so that the program
// can say what went wrong in its own words instead of showing the library's.
#pragma once

#include <string>

namespace plat::host {

class StderrCapture {
 public:
  // From here on, stderr goes to a buffer (when one can be made).
  StderrCapture();
  // Puts stderr back; what was kept and not taken is lost.
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts stderr back and returns what was written meanwhile.
  std::string Finish();

 private:
  int saved_ = -1;   // the real stderr
  int buffer_ = -1;  // where it went meanwhile
};

}  // namespace plat::host
