// The wait of the desktop hosts: the display connection, watched
// descriptors, and room on a connection whose socket was full.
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

}  // namespace
