// The wait on watched descriptors, in one step and in two: a display whose
// read is prepared polls without running any callback, then serves what was
// ready once its read is done.
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/wait_set.h"

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void Write() const { ASSERT_EQ(write(fds[1], "x", 1), 1); }
};

TEST(WaitSet, PollRunsNoCallbackAndServeRunsEachReadyOneOnce) {
  using plat::host::WaitSet;
  Pipe display, ready, idle;
  WaitSet set;
  int readyRuns = 0, idleRuns = 0;
  set.Watch(ready.fds[0], [&] { ++readyRuns; });
  set.Watch(idle.fds[0], [&] { ++idleRuns; });

  EXPECT_EQ(set.Poll(display.fds[0], 0).wake, WaitSet::Wake::Timeout);
  ready.Write();
  const WaitSet::Ready onlyWatched = set.Poll(display.fds[0], 0);
  EXPECT_EQ(onlyWatched.wake, WaitSet::Wake::Watched);
  display.Write();
  const WaitSet::Ready both = set.Poll(display.fds[0], 1000);
  EXPECT_EQ(both.wake, WaitSet::Wake::Display);
  EXPECT_EQ(readyRuns, 0);

  set.Serve(both);
  EXPECT_EQ(readyRuns, 1);
  EXPECT_EQ(idleRuns, 0);
}

// A callback may take its own descriptor (or another) off the set; what was
// found ready and is no longer watched is not served.
TEST(WaitSet, ServeSkipsWhatACallbackUnwatchedAndDropsAHungUpDescriptor) {
  using plat::host::WaitSet;
  Pipe first, second, hungUp;
  WaitSet set;
  int firstRuns = 0, secondRuns = 0, hungUpRuns = 0;
  set.Watch(first.fds[0], [&] {
    ++firstRuns;
    set.Unwatch(second.fds[0]);
  });
  set.Watch(second.fds[0], [&] { ++secondRuns; });
  set.Watch(hungUp.fds[0], [&] { ++hungUpRuns; });
  first.Write();
  second.Write();
  close(hungUp.fds[1]);
  hungUp.fds[1] = -1;

  set.Serve(set.Poll(-1, 1000));
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(secondRuns, 0);
  EXPECT_EQ(hungUpRuns, 1);
  set.Serve(set.Poll(-1, 0));
  EXPECT_EQ(hungUpRuns, 1);
  EXPECT_EQ(firstRuns, 2);
}

}  // namespace
