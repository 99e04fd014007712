// The objects' methods as a reader calls them, over a private peer-to-peer
// D-Bus connection on a socket pair: the test dialog on the headless
// desktop is served on one end, the reader's calls come from the other.
#include "a11y/bus_objects.h"

#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "a11y/atspi.h"
#include "test_support.h"

namespace plat::a11y {
namespace {

struct BusUnref {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;

struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

class BusObjects : public user_test::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    sd_bus* server = nullptr;
    sd_bus* client = nullptr;
    sd_id128_t id;
    ASSERT_GE(sd_id128_randomize(&id), 0);
    ASSERT_GE(sd_bus_new(&server), 0);
    server_.reset(server);
    ASSERT_GE(sd_bus_set_fd(server, fds[0], fds[0]), 0);
    ASSERT_GE(sd_bus_set_server(server, 1, id), 0);
    ASSERT_GE(sd_bus_set_anonymous(server, 1), 0);
    ASSERT_GE(ExportObjects(server, &exported_), 0);
    ASSERT_GE(sd_bus_start(server), 0);
    ASSERT_GE(sd_bus_new(&client), 0);
    client_.reset(client);
    ASSERT_GE(sd_bus_set_fd(client, fds[1], fds[1]), 0);
    ASSERT_GE(sd_bus_set_anonymous(client, 1), 0);
    ASSERT_GE(sd_bus_start(client), 0);
  }

  // Sends one call and serves both ends until its reply is in; what the
  // server's handlers did is done by then, and nothing after.
  Message Call(HWND target, const char* interface, const char* member, const char* types, auto... args) {
    sd_bus_message* m = nullptr;
    EXPECT_GE(sd_bus_message_new_method_call(client_.get(), &m, nullptr, PathOf(target).c_str(), interface, member), 0);
    Message call(m);
    if (types) {
      EXPECT_GE(sd_bus_message_append(m, types, args...), 0);
    }
    Message reply;
    auto done = [](sd_bus_message* r, void* slot, sd_bus_error*) {
      *static_cast<Message*>(slot) = Message(sd_bus_message_ref(r));
      return 0;
    };
    EXPECT_GE(sd_bus_call_async(client_.get(), nullptr, m, done, &reply, 0), 0);
    for (int i = 0; i < 10000 && !reply; ++i) {
      const int a = sd_bus_process(server_.get(), nullptr);
      const int b = sd_bus_process(client_.get(), nullptr);
      if (a == 0 && b == 0 && !reply) sd_bus_wait(client_.get(), 1000);
    }
    EXPECT_TRUE(reply) << member;
    EXPECT_FALSE(reply && sd_bus_message_is_method_error(reply.get(), nullptr))
        << member << ": " << sd_bus_message_get_error(reply.get())->message;
    return reply;
  }

  bool CallBool(HWND target, const char* interface, const char* member, const char* types, auto... args) {
    const Message reply = Call(target, interface, member, types, args...);
    int value = -1;
    EXPECT_GE(reply ? sd_bus_message_read(reply.get(), "b", &value) : -1, 0) << member;
    return value == 1;
  }

  std::string PathAnswer(const Message& reply) {
    const char* name = nullptr;
    const char* path = nullptr;
    EXPECT_GE(reply ? sd_bus_message_read(reply.get(), "(so)", &name, &path) : -1, 0);
    return path ? path : "";
  }

  Exported exported_;
  Bus server_;
  Bus client_;
};

// A focus move asked over the bus is made after the bus's dispatch, never
// inside it, where the program's focus handlers could pump messages.
TEST_F(BusObjects, GrabFocusIsMadeAfterTheDispatchOneAtATime) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  const HWND before = GetFocus();
  ASSERT_NE(before, three);

  EXPECT_TRUE(CallBool(three, kComponent, "GrabFocus", nullptr));
  EXPECT_EQ(GetFocus(), before);
  EXPECT_FALSE(CallBool(one, kComponent, "GrabFocus", nullptr)) << "a second move while one waits";
  RunReaderRequests(exported_);
  EXPECT_EQ(GetFocus(), three);

  EnableWindow(one, FALSE);
  EXPECT_FALSE(CallBool(one, kComponent, "GrabFocus", nullptr)) << "a disabled control";
  ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
  EXPECT_FALSE(CallBool(GetDlgItem(dialog, IDCANCEL), kComponent, "GrabFocus", nullptr)) << "a hidden control";
  RunReaderRequests(exported_);
  EXPECT_EQ(GetFocus(), three);
}

// A button clicks only where GetState says it is sensitive: not when its
// dialog is disabled.
TEST_F(BusObjects, DoActionFollowsTheWholeEnabledChain) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  EnableWindow(dialog, FALSE);
  EXPECT_FALSE(CallBool(one, kAction, "DoAction", "i", 0));
  Pump(dialog);
  EXPECT_TRUE(user_test::Recorded().commands.empty());
  EnableWindow(dialog, TRUE);
  EXPECT_TRUE(CallBool(one, kAction, "DoAction", "i", 0));
  Pump(dialog);
  EXPECT_EQ(user_test::Recorded().commands, (std::vector<user_test::Command>{{IDC_ONE, BN_CLICKED}}));
}

// A reader that asks faster than the program clicks is told no: one click
// per button waits in the queue, and the next is taken once it has run.
TEST_F(BusObjects, AFloodOfDoActionLeavesOneClickPerButtonWaiting) {
  const HWND dialog = OpenDialog();
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  const HWND three = GetDlgItem(dialog, IDC_THREE);
  int taken = 0;
  for (int i = 0; i < 200; ++i) taken += CallBool(one, kAction, "DoAction", "i", 0);
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(CallBool(three, kAction, "DoAction", "i", 0)) << "another button has its own place";
  Pump(dialog);
  EXPECT_EQ(user_test::Recorded().commands,
            (std::vector<user_test::Command>{{IDC_ONE, BN_CLICKED}, {IDC_THREE, BN_CLICKED}}));
  EXPECT_TRUE(CallBool(one, kAction, "DoAction", "i", 0));
}

// Points from the bus are any 32-bit values, added to the window's origin:
// at the edges of the range they are far from every window, never wrapped.
TEST_F(BusObjects, PointsAtTheEdgesOfTheRangeAreOutsideEveryWindow) {
  const HWND dialog = OpenDialog();
  SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HWND one = GetDlgItem(dialog, IDC_ONE);
  struct Case {
    int x, y;
  };
  const Case cases[] = {{INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN}, {INT_MAX - 40, 0}, {INT_MIN + 1, INT_MAX - 1}};
  for (const auto coordType : {CoordType::Screen, CoordType::Window, CoordType::Parent}) {
    for (const Case& c : cases) {
      const auto type = static_cast<std::uint32_t>(coordType);
      for (HWND target : {dialog, one}) {
        EXPECT_FALSE(CallBool(target, kComponent, "Contains", "iiu", c.x, c.y, type)) << c.x << "," << c.y;
      }
      EXPECT_EQ(PathAnswer(Call(dialog, kComponent, "GetAccessibleAtPoint", "iiu", c.x, c.y, type)), kNullPath)
          << c.x << "," << c.y;
    }
  }
  // Inside still answers, through each kind of coordinates.
  RECT r{};
  GetWindowRect(one, &r);
  EXPECT_TRUE(CallBool(one, kComponent, "Contains", "iiu", r.left, r.top, static_cast<std::uint32_t>(CoordType::Screen)));
  EXPECT_TRUE(CallBool(one, kComponent, "Contains", "iiu", r.left - 40, r.top - 30,
                       static_cast<std::uint32_t>(CoordType::Window)));
}

}  // namespace
}  // namespace plat::a11y
