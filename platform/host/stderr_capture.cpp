/*
 * Points descriptor 2 at an in-memory file from construction until Finish, which restores it and
 * returns the text; the destructor calls Finish too.
 */
#include "host/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace plat::host {

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  buffer_ = memfd_create("stderr", MFD_CLOEXEC);
  if (buffer_ < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || dup2(buffer_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    close(buffer_);
    saved_ = buffer_ = -1;
  }
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
  std::string text;
  // Also the path of a second call, or of a capture that could not be set up.
  if (buffer_ < 0) return text;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  char chunk[512];
  // Reads by explicit offset, since the writes left the file's own position at the end.
  for (off_t at = 0;;) {
    const ssize_t got = pread(buffer_, chunk, sizeof chunk, at);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    at += got;
  }
  close(buffer_);
  saved_ = buffer_ = -1;
  return text;
}

}  // namespace plat::host
