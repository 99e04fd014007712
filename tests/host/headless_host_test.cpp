/*
 * Drives a desktop that lives in memory, through scripted input, presented pixels and window
 * records. The tests push events with times, then take them with NextEvent, and it is the taking
 * that moves the clock and applies a desktop change to the window's record. Requests such as Show
 * or Move change the record at once. Window ids tie it all together, with 0 standing for no
 * window. Waiting on an empty script runs the idle callback and ends in Quit, while polling just
 * returns false.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "base/png.h"
#include "host/headless_host.h"
#include "win/rect.h"
#include "win/virtual_keys.h"

namespace {

using plat::host::Event;
using plat::host::EventKind;
using plat::host::HeadlessHost;
using plat::host::MouseButton;
using plat::host::ShowMode;
using plat::host::SystemCursor;
using plat::host::WindowId;
using plat::host::WindowSpec;

// The window starts hidden, yet it already takes scripted events and presented pixels, so most
// tests never show it.
WindowId OpenWindow(HeadlessHost& host, int cx = 8, int cy = 6) {
  WindowSpec spec;
  spec.title = L"Tisch";
  spec.position = POINT{100, 50};
  spec.clientSize = SIZE{cx, cy};
  return host.CreateTopLevel(spec);
}

// Polls instead of waiting. A waiting loop would run the idle callback and then receive Quit
// without end.
std::vector<Event> TakeAll(HeadlessHost& host) {
  std::vector<Event> events;
  Event event;
  while (host.NextEvent(event, false)) events.push_back(event);
  return events;
}

struct Expected {
  EventKind kind;
  std::uint32_t time;
  // Key events are listed without a point, so the comparison requires theirs to be 0,0.
  LONG x = 0, y = 0;
};

void ExpectEvents(const std::vector<Event>& events, const std::vector<Expected>& expected) {
  // Must stop here on a mismatch, since the loop indexes both lists by the same counter. The
  // assertion leaves only this helper, and the calling test goes on.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << "event " << i;
    EXPECT_EQ(events[i].time, expected[i].time) << "event " << i;
    EXPECT_EQ(events[i].pt.x, expected[i].x) << "event " << i;
    EXPECT_EQ(events[i].pt.y, expected[i].y) << "event " << i;
  }
}

TEST(HeadlessScript, EventsComeInOrderWithTheirTimesAndTheClockFollows) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host);
  host.PushClick(w, POINT{3, 4});  // the pointer first moves there
  // Shifts the times of what is pushed afterwards. The clock itself stays at 0 until a later event
  // is taken.
  host.Pause(250);
  host.PushKeyPress(w, VK_SPACE);
  host.PushDoubleClick(w, POINT{3, 4}, MouseButton::Right);  // already there: no move
  host.PushMouseMove(w, POINT{5, 1});

  Event event;
  ASSERT_TRUE(host.NextEvent(event, true));
  EXPECT_EQ(event.window, w);
  EXPECT_EQ(host.Now(), 0u);
  std::vector<Event> events{event};
  for (Event& e : TakeAll(host)) events.push_back(e);
  // The pause puts the key press at 250. The second press of the double click follows 100 after
  // the first, at 350, and the last move inherits that time.
  ExpectEvents(events, {{EventKind::MouseMove, 0, 3, 4},
                        {EventKind::MouseDown, 0, 3, 4},
                        {EventKind::MouseUp, 0, 3, 4},
                        {EventKind::KeyDown, 250},
                        {EventKind::KeyUp, 250},
                        {EventKind::MouseDown, 250, 3, 4},
                        {EventKind::MouseUp, 250, 3, 4},
                        {EventKind::MouseDown, 350, 3, 4},
                        {EventKind::MouseUp, 350, 3, 4},
                        {EventKind::MouseMove, 350, 5, 1}});
  EXPECT_EQ(events[3].vk, static_cast<UINT>(VK_SPACE));
  EXPECT_EQ(events[5].button, MouseButton::Right);
  EXPECT_EQ(host.Now(), 350u);
}

TEST(HeadlessScript, TheClockNeverGoesBackwards) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host);
  host.PushKeyPress(w, 'A');
  // Unlike Pause, this moves the clock at once. The queued key press keeps its stamp of 0, and
  // taking it must not pull the clock back from 1000.
  host.Advance(1000);  // the test's own time passes beyond the queued events
  Event event;
  ASSERT_TRUE(host.NextEvent(event, false));
  EXPECT_EQ(event.time, 0u);
  EXPECT_EQ(host.Now(), 1000u);

  // Pushed events are stamped no earlier than the clock and the event before.
  Event key;
  key.kind = EventKind::KeyDown;
  key.window = w;
  key.vk = 'B';
  key.time = 10;
  host.Push(key);
  key.time = 5000;
  host.Push(key);
  key.time = 20;
  host.Push(key);
  std::vector<std::uint32_t> times, clock;
  while (host.NextEvent(event, false)) {
    times.push_back(event.time);
    clock.push_back(host.Now());
  }
  // The leading 0 is the key-up of 'A'. Time 10 is raised to the clock's 1000, 5000 stands, and 20
  // is raised to the 5000 of the event queued before it.
  EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 1000, 5000, 5000}));
  EXPECT_EQ(clock, (std::vector<std::uint32_t>{1000, 1000, 5000, 5000}));
}

TEST(HeadlessScript, IdleCallbackFeedsTheLoopAndAnEmptyScriptEndsIt) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host);
  int step = 0;
  std::vector<std::uint32_t> idleTimes;
  // Runs only when a wait finds the script empty. Pushing nothing, as the third call does, is what
  // ends the loop.
  host.SetIdle([&] {
    idleTimes.push_back(host.Now());
    if (step < 2) {
      host.PushClick(w, POINT{step, step});
      host.Pause(40);  // a trailing pause: the clock runs through it before the next idle
      ++step;
    }
  });
  Event event;
  EXPECT_FALSE(host.NextEvent(event, false));  // polling neither waits nor calls the callback
  EXPECT_TRUE(idleTimes.empty());

  std::vector<EventKind> kinds;
  // The bound keeps a missing Quit from hanging the test. Seven events are expected.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(host.NextEvent(event, true));
    kinds.push_back(event.kind);
    if (event.kind == EventKind::Quit) break;
  }
  EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::MouseMove, EventKind::MouseDown, EventKind::MouseUp,
                                           EventKind::MouseMove, EventKind::MouseDown, EventKind::MouseUp,
                                           EventKind::Quit}));
  // The first call comes at 0. Each click is followed by a pause of 40, so the second call comes
  // at 40 and the third at 80, where Quit is stamped too.
  EXPECT_EQ(idleTimes, (std::vector<std::uint32_t>{0, 40, 80}));
  EXPECT_EQ(event.time, 80u);
  // The loop stays ended: every further wait gives Quit again.
  ASSERT_TRUE(host.NextEvent(event, true));
  EXPECT_EQ(event.kind, EventKind::Quit);
}

TEST(HeadlessScript, IdleCallbackMayReplaceItself) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host);
  int calls = 0;
  host.SetIdle([&] {
    ++calls;
    host.PushKeyPress(w, VK_RETURN);
    // Replaces the function that is still running, so the host has to keep it alive until it
    // returns.
    host.SetIdle(nullptr);
  });
  Event event;
  ASSERT_TRUE(host.NextEvent(event, true));
  EXPECT_EQ(event.kind, EventKind::KeyDown);
  ASSERT_TRUE(host.NextEvent(event, true));
  // The wait before this one took the key-up. Now the script is empty and no callback is left, so
  // Quit follows.
  ASSERT_TRUE(host.NextEvent(event, true));
  EXPECT_EQ(event.kind, EventKind::Quit);
  EXPECT_EQ(calls, 1);
}

TEST(HeadlessScript, MovingThePointerToAnotherWindowLeavesTheFirst) {
  HeadlessHost host;
  const WindowId a = OpenWindow(host);
  const WindowId b = OpenWindow(host);
  host.PushMouseMove(a, POINT{1, 1});
  host.PushClick(b, POINT{2, 2});
  host.PushMouseLeave(b);
  host.PushMousePress(b, POINT{2, 2});  // the pointer came back: it moves in first
  std::vector<std::pair<EventKind, WindowId>> got;
  for (const Event& e : TakeAll(host)) got.emplace_back(e.kind, e.window);
  // The click on b expands to four events, because the host first takes the pointer out of a and
  // moves it into b. After the explicit leave, even a press at the same point needs a new move. A
  // press alone adds no MouseUp.
  EXPECT_EQ(got, (std::vector<std::pair<EventKind, WindowId>>{
                     {EventKind::MouseMove, a},
                     {EventKind::MouseLeave, a},
                     {EventKind::MouseMove, b},
                     {EventKind::MouseDown, b},
                     {EventKind::MouseUp, b},
                     {EventKind::MouseLeave, b},
                     {EventKind::MouseMove, b},
                     {EventKind::MouseDown, b},
                 }));
}

plat::Surface Filled(int width, int height, std::uint32_t pixel) {
  // The result is dereferenced unchecked, so callers must pass a size that Surface::Create
  // accepts.
  plat::Surface s = *plat::Surface::Create(width, height);
  for (std::uint32_t& p : s.Pixels()) p = pixel;
  return s;
}

TEST(HeadlessPresent, OnlyThePresentedRectangleReachesTheDesktop) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host, 8, 6);
  const plat::Surface red = Filled(8, 6, 0x00FF0000);
  const plat::Surface blue = Filled(8, 6, 0x000000FF);
  host.Present(w, red, RECT{0, 0, 8, 6});
  host.Present(w, blue, RECT{5, 4, 20, 20});   // clipped to the window
  host.Present(w, blue, RECT{-3, -3, 1, 1});   // clipped to the window
  host.Present(w, blue, RECT{8, 0, 12, 6});    // entirely outside: nothing
  host.Present(w, blue, RECT{3, 3, 3, 5});     // empty: nothing
  host.Present(w + 100, blue, RECT{0, 0, 8, 6});  // no such window

  // The pointer stays valid and shows later presents as well, which the end of this test relies
  // on.
  const plat::Surface* shown = host.Snapshot(w);
  ASSERT_NE(shown, nullptr);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The first blue rectangle is cut to columns 5 to 7 of rows 4 and 5, the second to the
      // single pixel 0,0.
      const bool isBlue = (x >= 5 && y >= 4) || (x < 1 && y < 1);
      EXPECT_EQ(shown->Row(y)[x], isBlue ? 0x000000FFu : 0x00FF0000u) << x << "," << y;
    }
  }
  // The record holds the rectangles after clipping. The calls that had nothing to show leave no
  // entry.
  const std::vector<RECT>& presented = host.Find(w)->presented;
  ASSERT_EQ(presented.size(), 3u);
  const RECT expected[] = {{0, 0, 8, 6}, {5, 4, 8, 6}, {0, 0, 1, 1}};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(EqualRect(&presented[i], &expected[i])) << i;

  // A surface smaller than the window presents only what it has.
  host.Present(w, Filled(2, 2, 0x0000FF00), RECT{0, 0, 8, 6});
  // The 2 by 2 surface covers pixel 1,1 but not 2,2, which keeps its earlier red.
  EXPECT_EQ(shown->Row(1)[1], 0x0000FF00u);
  EXPECT_EQ(shown->Row(2)[2], 0x00FF0000u);
}

TEST(HeadlessPresent, SnapshotWrittenAsPngReadsBackAsShown) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host, 7, 5);
  plat::Surface pixels = *plat::Surface::Create(7, 5);
  for (int y = 0; y < 5; ++y) {
    // The largest value has 0xC6 in red and 0xCC in green, so nothing spills into the top byte and
    // the pixels can be compared without a mask.
    for (int x = 0; x < 7; ++x) pixels.Row(y)[x] = static_cast<std::uint32_t>(x * 0x210000 + y * 0x3300 + x * y);
  }
  host.Present(w, pixels, RECT{0, 0, 7, 5});
  const std::string path =
      (std::filesystem::temp_directory_path() / ("snapshot_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(host.WriteSnapshot(w, path));
  const std::optional<plat::Surface> back = plat::ReadPng(path);
  // Removed before the assertions, so that a failing one leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->Row(y)[x], pixels.Row(y)[x]);
  }
  // No window has this id, so there is nothing to write.
  EXPECT_FALSE(host.WriteSnapshot(w + 1, path));
}

TEST(HeadlessRecords, RequestsAndTakenDesktopEventsUpdateTheRecords) {
  HeadlessHost host;
  const WindowId w = OpenWindow(host);
  ASSERT_NE(w, 0u);
  // This pointer is used to the end of the test, although another window is created below. Records
  // must therefore keep their address when windows are added.
  const HeadlessHost::Window* record = host.Find(w);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->show, ShowMode::Hidden);
  EXPECT_EQ(record->title, L"Tisch");
  EXPECT_FALSE(record->popup);
  WindowSpec menu;
  menu.popup = true;
  EXPECT_TRUE(host.Find(host.CreateTopLevel(menu))->popup);

  // Requests from the program need no event to take effect, so the record can be checked straight
  // away.
  host.SetTitle(w, L"Zahl 17 \u2713");
  host.SetIcon(w, Filled(4, 4, 0x80FFFFFF));
  host.Show(w, ShowMode::Normal);
  host.Move(w, POINT{-20, 30});
  host.Activate(w);
  host.CaptureMouse(w);
  host.SetImageCursor(Filled(3, 3, 0xFF000000), POINT{1, 2});
  EXPECT_EQ(record->title, L"Zahl 17 \u2713");
  ASSERT_TRUE(record->icon);
  EXPECT_EQ(record->icon->Row(3)[3], 0x80FFFFFFu);
  EXPECT_EQ(record->show, ShowMode::Normal);
  EXPECT_EQ(record->position.x, -20);
  EXPECT_EQ(host.Active(), w);
  EXPECT_EQ(host.Captured(), w);
  // The cursor is a variant holding either an image or a system shape. Setting one replaces the
  // other.
  const auto* cursor = std::get_if<HeadlessHost::ImageCursor>(&host.CurrentCursor());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotSpot.y, 2);
  host.SetSystemCursor(SystemCursor::Hand);
  EXPECT_EQ(std::get<SystemCursor>(host.CurrentCursor()), SystemCursor::Hand);
  // Window 0 releases the capture.
  host.CaptureMouse(0);
  EXPECT_EQ(host.Captured(), 0u);

  // The desktop's own changes show in the records once their events are taken.
  host.PushWindowEvent(w, EventKind::Minimized);
  host.PushMoved(w, POINT{300, 200});
  host.PushWindowEvent(w, EventKind::FocusLost);
  Event event;
  // Each call takes one event and applies just that one, so the record passes through the states
  // in between.
  ASSERT_TRUE(host.NextEvent(event, false));
  EXPECT_EQ(record->show, ShowMode::Minimized);
  EXPECT_EQ(record->position.x, -20);  // the move is still queued
  ASSERT_TRUE(host.NextEvent(event, false));
  EXPECT_EQ(event.pt.x, 300);
  EXPECT_EQ(record->position.x, 300);
  ASSERT_TRUE(host.NextEvent(event, false));
  EXPECT_EQ(host.Active(), 0u);
  host.PushWindowEvent(w, EventKind::Restored);
  host.PushWindowEvent(w, EventKind::FocusGained);
  TakeAll(host);
  EXPECT_EQ(record->show, ShowMode::Normal);
  EXPECT_EQ(host.Active(), w);
}

TEST(HeadlessRecords, DestroyedAndUnknownWindowsAreRefused) {
  HeadlessHost host;
  WindowSpec negative;
  negative.clientSize = SIZE{-1, 10};
  // A refused window is reported by id 0 and not by an error.
  EXPECT_EQ(host.CreateTopLevel(negative), 0u);

  const WindowId a = OpenWindow(host);
  const WindowId b = OpenWindow(host);
  EXPECT_EQ(host.Windows(), (std::vector<WindowId>{a, b}));
  host.Activate(a);
  host.CaptureMouse(a);
  // Destroying a window that is active or holds the mouse must clear both, or the host would go on
  // naming a window that no longer exists.
  host.DestroyTopLevel(a);
  EXPECT_EQ(host.Windows(), (std::vector<WindowId>{b}));
  EXPECT_EQ(host.Find(a), nullptr);
  EXPECT_EQ(host.Snapshot(a), nullptr);
  EXPECT_EQ(host.Active(), 0u);
  EXPECT_EQ(host.Captured(), 0u);

  // Requests on the gone window change nothing, and its id is not reused.
  host.Activate(a);
  host.CaptureMouse(a);
  host.Show(a, ShowMode::Normal);
  host.DestroyTopLevel(a);
  EXPECT_EQ(host.Active(), 0u);
  EXPECT_EQ(host.Captured(), 0u);
  const WindowId c = OpenWindow(host);
  EXPECT_NE(c, a);
  // The requests sent to the destroyed window must not have landed on its neighbour either.
  EXPECT_EQ(host.Find(b)->show, ShowMode::Hidden);
}

TEST(HeadlessRecords, ScreenAndWorkAreaAreSettable) {
  HeadlessHost host;
  EXPECT_EQ(host.ScreenSize().cx, 1280);
  EXPECT_EQ(host.ScreenSize().cy, 800);
  RECT area = host.WorkArea();
  const RECT whole{0, 0, 1280, 800};
  EXPECT_TRUE(EqualRect(&area, &whole));
  host.SetWorkArea(RECT{0, 24, 1280, 800});
  EXPECT_EQ(host.WorkArea().top, 24);
  // Changing the screen size resets the work area to the whole screen, so a panel's margin has to
  // be set again afterwards.
  host.SetScreenSize(SIZE{1024, 768});
  area = host.WorkArea();
  const RECT smaller{0, 0, 1024, 768};
  EXPECT_TRUE(EqualRect(&area, &smaller));
}

// Descriptors are served inside NextEvent, even when polling. Serving one is not an event in
// itself, so the call still returns false.
TEST(HeadlessHost, ServesWatchedDescriptorsWhenAskedForEvents) {
  HeadlessHost host;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int served = 0;
  int ended = 0;
  host.Watch(fds[0], [&] {
    char byte;
    // Reads a single byte, so two bytes in the pipe need two rounds. A read of 0 bytes means that
    // the writer has closed and counts as the end.
    ++(::read(fds[0], &byte, 1) == 1 ? served : ended);
  }, {});
  Event event;
  EXPECT_FALSE(host.NextEvent(event, false));
  EXPECT_EQ(served, 0) << "served with nothing to read";
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  EXPECT_FALSE(host.NextEvent(event, false));
  EXPECT_FALSE(host.NextEvent(event, false));
  EXPECT_EQ(served, 2);
  // A writer that goes away is served once more, then no longer watched.
  ::close(fds[1]);
  // The first call sees the closed pipe and the second must not. A closed pipe stays readable, so
  // a host that kept watching it would be called on every round.
  EXPECT_FALSE(host.NextEvent(event, false));
  EXPECT_FALSE(host.NextEvent(event, false));
  EXPECT_EQ(served, 2);
  EXPECT_EQ(ended, 1);
  ::close(fds[0]);
}

}  // namespace
