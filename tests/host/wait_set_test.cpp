// The wait of the desktop hosts: the display connection, watched
// descriptors, and room on a connection whose socket was full; in one step
// and in two, where a display whose read is prepared polls without running
// any callback, then serves what was ready once its read is done.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "host/wait_set.h"

namespace {


using plat::host::WaitSet;

// A connected pair of sockets, `ours` non-blocking, as a display connection is.
struct SocketPair {
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      ours = fds[0];
      peer = fds[1];
      fcntl(ours, F_SETFL, fcntl(ours, F_GETFL) | O_NONBLOCK);
      fcntl(peer, F_SETFL, fcntl(peer, F_GETFL) | O_NONBLOCK);
    }
  }
  ~SocketPair() {
    close(ours);
    close(peer);
  }
  // Writes until the socket takes no more.
  void Fill() const {
    std::vector<char> chunk(65536);
    while (write(ours, chunk.data(), chunk.size()) > 0) {
    }
  }
  void Drain() const {
    std::vector<char> chunk(65536);
    while (read(peer, chunk.data(), chunk.size()) > 0) {
    }
  }
  int ours = -1, peer = -1;
};

TEST(WaitSet, AFullDisplaySocketWakesTheWaitOnceItTakesOutputAgain) {
  SocketPair pair;
  ASSERT_GE(pair.ours, 0);
  WaitSet set;
  // Room to write is no reason to wake unless output is held back.
  EXPECT_EQ(set.Wait(pair.ours, 0), WaitSet::Wake::Timeout);
  pair.Fill();
  EXPECT_EQ(set.Wait(pair.ours, 0, true), WaitSet::Wake::Timeout);
  pair.Drain();
  EXPECT_EQ(set.Wait(pair.ours, 1000, true), WaitSet::Wake::DisplayWritable);
  EXPECT_EQ(set.Wait(pair.ours, 0), WaitSet::Wake::Timeout);
}

TEST(WaitSet, InputAndWatchedDescriptorsComeBeforeRoomToWrite) {
  SocketPair pair, watched;
  ASSERT_GE(pair.ours, 0);
  ASSERT_GE(watched.ours, 0);
  WaitSet set;
  int served = 0;
  set.Watch(watched.ours, [&] {
    std::array<char, 16> buffer;
    while (read(watched.ours, buffer.data(), buffer.size()) > 0) {
    }
    ++served;
  });
  ASSERT_EQ(write(watched.peer, "x", 1), 1);
  EXPECT_EQ(set.Wait(pair.ours, 1000, true), WaitSet::Wake::Watched);
  EXPECT_EQ(served, 1);
  ASSERT_EQ(write(pair.peer, "y", 1), 1);
  EXPECT_EQ(set.Wait(pair.ours, 1000, true), WaitSet::Wake::Display);
  EXPECT_EQ(served, 1);
}

// A service that holds output back for a full socket is served when the
// socket takes output again, not only when a message comes in; one that
// holds nothing back is not woken by room to write.
TEST(WaitSet, AWatchedServiceHoldingOutputIsServedOnceItsSocketTakesOutput) {
  SocketPair service;
  ASSERT_GE(service.ours, 0);
  WaitSet set;
  int served = 0;
  bool holding = false;
  set.Watch(service.ours, [&] { ++served; }, [&] { return holding; });
  EXPECT_EQ(set.Wait(-1, 0), WaitSet::Wake::Timeout);
  service.Fill();
  holding = true;
  EXPECT_EQ(set.Wait(-1, 0), WaitSet::Wake::Timeout);
  EXPECT_EQ(served, 0);
  service.Drain();
  EXPECT_EQ(set.Wait(-1, 1000), WaitSet::Wake::Watched);
  EXPECT_EQ(served, 1);
  holding = false;
  EXPECT_EQ(set.Wait(-1, 0), WaitSet::Wake::Timeout);
  EXPECT_EQ(served, 1);
}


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
