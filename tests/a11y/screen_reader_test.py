"""The program as a screen reader sees it, over a real accessibility bus.

Usage: screen_reader_test.py PROGRAM TEST_NAME

Each test starts what it needs (Xvfb, the accessibility bus launcher, the
registry) and ends it by its process id; a watchdog ends everything and fails
the test when it takes too long. The session bus is the one the test runs
under (dbus-run-session), except in the test that has none.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None
DEADLINE_SECONDS = 90
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"

# Client-area geometry of the table window.
LABEL = (132, 114, 480, 39)
COLUMNS = [167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579]


def button_centre(n):
    if n == 0:
        return 129 + 18, 54 + 12
    y = 80 if n % 3 == 1 else 54 if n % 3 == 2 else 28
    return COLUMNS[(n - 1) // 3] + 18, y + 12


def wait_until(condition, timeout, step=0.02):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


class Processes:
    """Processes started by a test, ended by their ids (and their children's)."""

    def __init__(self):
        self.started = []

    def start(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, **kwargs)
        self.started.append(process)
        return process

    @staticmethod
    def children_of(pid):
        children = []
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/children") as f:
                    children += [int(c) for c in f.read().split()]
        except OSError:
            pass
        return children

    def end(self, process):
        pids = [process.pid] + self.children_of(process.pid)
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        process.wait()

    def end_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                self.end(process)


class Display:
    """A private Xvfb display, and the table window's pixels on it."""

    def __init__(self, processes):
        read_end, write_end = os.pipe()
        self.server = processes.start(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            env=os.environ.copy(), pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < end:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        # Xlib's default handler ends the process on an error.
        self._ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.xlib.XSetErrorHandler(self._ignore)
        self.connection = self.xlib.XOpenDisplay(self.name.encode())
        if not self.connection:
            raise RuntimeError("cannot connect to " + self.name)

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, text=True, timeout=10)

    def find_window(self, title, timeout=15):
        def search():
            found = self.xdotool("search", "--name", f"^{title}$").stdout.split()
            return int(found[0]) if found else None
        return wait_until(search, timeout, 0.1)

    def geometry(self, window):
        fields = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window).stdout.split())
        return tuple(int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def grab(self, window, rect):
        x, y, width, height = rect
        image = self.xlib.XGetImage(self.connection, window, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.xlib.XFree(image.contents.data)
        self.xlib.XFree(image)
        return data

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window, x, y)
        self.xdotool("click", "1")

    def key(self, window, key):
        self.xdotool("key", "--window", window, key)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Session(unittest.TestCase):
    """A display, and the program on it with its standard error kept."""

    def setUp(self):
        self.processes = Processes()
        self.watchdog = threading.Timer(DEADLINE_SECONDS, self._time_out)
        self.watchdog.daemon = True
        self.watchdog.start()
        self.addCleanup(self.watchdog.cancel)
        self.addCleanup(self.processes.end_all)
        self.runtime = tempfile.mkdtemp(prefix="spinora-a11y-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, True)
        self.display = Display(self.processes)
        self.env = dict(os.environ, DISPLAY=self.display.name, XDG_RUNTIME_DIR=self.runtime)
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.program = None

    def _time_out(self):
        print(f"\ntimed out after {DEADLINE_SECONDS} s", file=sys.stderr, flush=True)
        self.processes.end_all()
        os._exit(1)

    def launch(self):
        self.stderr_path = os.path.join(self.runtime, "program.stderr")
        with open(self.stderr_path, "w") as stderr:
            self.program = self.processes.start([PROGRAM], env=self.env, stdout=subprocess.DEVNULL, stderr=stderr)
        # What the program said (a sanitizer's report, say) outlives its
        # runtime directory.
        self.addCleanup(lambda: sys.stderr.write(self.program_output()))
        self.window = self.display.find_window("Spinora")
        self.assertTrue(self.window, "the window did not appear")

    def program_output(self):
        with open(self.stderr_path) as f:
            return f.read()

    def assert_numbers_give_a_suggestion(self):
        before = self.display.grab(self.window, LABEL)
        self.assertIsNotNone(before)
        for n in (1, 2, 3, 4):
            self.display.click(self.window, *button_centre(n))
        changed = wait_until(lambda: self.display.grab(self.window, LABEL) not in (before, None), 10)
        self.assertTrue(changed, "the label did not change after four numbers")

    def assert_escape_ends_it_quietly(self):
        self.display.key(self.window, "Escape")
        self.assertEqual(self.program.wait(timeout=15), 0)
        self.assertEqual(self.program_output(), "")


class AccessibilityBus:
    """The desktop's accessibility bus and registry, started as a desktop
    session starts them."""

    def __init__(self, processes, env):
        self.processes = processes
        self.launcher = processes.start([LAUNCHER, "--launch-immediately"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.address = wait_until(self._ask_address, 15, 0.1)
        if not self.address:
            raise RuntimeError("the accessibility bus did not come up")
        self.registry = processes.start([REGISTRY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(self._registry_running, 15, 0.1):
            raise RuntimeError("the registry did not come up")

    def _ask_address(self):
        from gi.repository import Gio, GLib
        try:
            bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
            return reply.unpack()[0]
        except GLib.Error:
            return None

    def _registry_running(self):
        from gi.repository import Gio, GLib
        try:
            bus = Gio.DBusConnection.new_for_address_sync(
                self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                                  GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 1000, None)
            bus.close_sync(None)
            return reply.unpack()[0]
        except GLib.Error:
            return False

    def kill(self):
        self.processes.end(self.launcher)


class Reader:
    """What a screen reader does: finds applications and listens to events."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        self.desktop = pyatspi.Registry.getDesktop(0)
        pyatspi.Registry.registerEventListener(
            self._heard, "object:state-changed:focused", "object:state-changed:showing", "object:text-changed",
            "object:property-change:accessible-name", "window:create", "window:activate")

    def _heard(self, event):
        try:
            name = event.source.name
            if not name and event.source.getRole() == self.pyatspi.ROLE_NOTIFICATION:
                # A notification without a name says what its lines say.
                name = " ".join(line.name for line in event.source)
        except Exception:
            name = None
        self.events.append((event.type, name, event.detail1, event.any_data, event.source))

    def pump(self, condition, timeout):
        def step():
            while self.context.iteration(False):
                pass
            return condition()
        return wait_until(step, timeout)

    def applications(self):
        names = []
        for i in range(self.desktop.childCount):
            try:
                app = self.desktop.getChildAtIndex(i)
                names.append(app.name if app else None)
            except Exception:
                names.append(None)
        return names

    def application(self, name, timeout=15):
        def find():
            for i in range(self.desktop.childCount):
                app = self.desktop.getChildAtIndex(i)
                if app and app.name == name:
                    return app
            return None
        return self.pump(find, timeout)

    def heard(self, type_prefix, name, detail1=None, any_data=None):
        return any(t.startswith(type_prefix) and n == name and (detail1 is None or d == detail1) and
                   (any_data is None or a == any_data) for t, n, d, a, _ in self.events)


def children_by_role(accessible, role):
    return [c for c in accessible if c.getRole() == role]


class ScreenReader(Session):
    def test_finds_presses_and_hears_the_table_window(self):
        bus = AccessibilityBus(self.processes, self.env)
        self.addCleanup(bus.kill)
        reader = Reader()
        at = reader.pyatspi
        self.launch()
        app = reader.application("spinora")
        self.assertIsNotNone(app, "the program is not in the registry")
        self.assertEqual(app.getRole(), at.ROLE_APPLICATION)
        # At start the reader hears the window take the focus, and where it is.
        self.assertTrue(reader.pump(lambda: reader.heard("window:activate", "Spinora") and
                                    reader.heard("object:state-changed:focused", "0", 1), 10), reader.events)

        dialogs = children_by_role(app, at.ROLE_DIALOG)
        self.assertEqual([d.name for d in dialogs], ["Spinora"])
        dialog = dialogs[0]
        buttons = children_by_role(dialog, at.ROLE_PUSH_BUTTON)
        self.assertEqual([b.name for b in buttons], [str(n) for n in range(37)])
        labels = children_by_role(dialog, at.ROLE_LABEL)
        images = children_by_role(dialog, at.ROLE_IMAGE)
        self.assertEqual(len(labels), 1)
        self.assertEqual([i.name for i in images], [""])
        label = labels[0]
        self.assertEqual(label.getAttributes(), ["container-live:polite", "live:polite"])

        # Extents are the X window's, in the desktop's pixels.
        box = dialog.queryComponent().getExtents(at.DESKTOP_COORDS)
        self.assertEqual((box.x, box.y, box.width, box.height), self.display.geometry(self.window))
        for n, button in enumerate(buttons):
            e = button.queryComponent().getExtents(at.DESKTOP_COORDS)
            self.assertTrue(box.x <= e.x and e.x + e.width <= box.x + box.width and
                            box.y <= e.y and e.y + e.height <= box.y + box.height, (n, e))
            cx, cy = button_centre(n)
            self.assertTrue(e.x <= box.x + cx < e.x + e.width and e.y <= box.y + cy < e.y + e.height, (n, e))
        for other in labels + images:
            e = other.queryComponent().getExtents(at.DESKTOP_COORDS)
            self.assertTrue(box.x <= e.x and e.x + e.width <= box.x + box.width and e.width > 0, e)
        # A reader's pointer finds the button, not the picture behind it.
        cx, cy = button_centre(17)
        under = dialog.queryComponent().getAccessibleAtPoint(box.x + cx, box.y + cy, at.DESKTOP_COORDS)
        self.assertEqual((under.getRole(), under.name), (at.ROLE_PUSH_BUTTON, "17"))

        states = lambda b: b.getState()
        self.assertTrue(states(buttons[0]).contains(at.STATE_FOCUSED))
        for state in (at.STATE_ENABLED, at.STATE_SENSITIVE, at.STATE_VISIBLE, at.STATE_SHOWING, at.STATE_FOCUSABLE):
            self.assertTrue(states(buttons[5]).contains(state), state)

        # Tab moves the focus from 0 to 1, and the reader hears of it.
        self.display.key(self.window, "Tab")
        self.assertTrue(reader.pump(lambda: reader.heard("object:state-changed:focused", "1", 1), 10), reader.events)
        self.assertTrue(states(buttons[1]).contains(at.STATE_FOCUSED))
        self.assertFalse(states(buttons[0]).contains(at.STATE_FOCUSED))
        self.assertTrue(reader.heard("object:state-changed:focused", "0", 0), reader.events)

        # Clicking 1, 2, 3, 4 through the action counts as four entries.
        for n in (1, 2, 3, 4):
            action = buttons[n].queryAction()
            self.assertEqual(action.nActions, 1)
            self.assertEqual(action.getName(0), "click")
            self.assertTrue(action.doAction(0))
        suggestion = "Setze auf die Zahl 10"
        self.assertTrue(reader.pump(lambda: reader.heard("object:text-changed:insert", suggestion,
                                                         any_data=suggestion), 10), reader.events)
        self.assertTrue(reader.heard("object:property-change:accessible-name", suggestion), reader.events)
        # The suggestion also appears as a notice, which a reader speaks.
        self.assertTrue(reader.pump(lambda: reader.heard("object:state-changed:showing", suggestion, 1), 10),
                        reader.events)
        notices = [e for e in reader.events if e[0] == "object:state-changed:showing" and e[1] == suggestion]
        self.assertEqual(len(notices), 1, reader.events)
        # Its text is in its one line, a label, as in a desktop's notifications:
        # a reader leaves out a line that repeats the notification's name.
        notice = notices[0][4]
        self.assertEqual((notice.getRole(), notice.name), (at.ROLE_NOTIFICATION, ""))
        self.assertEqual([(line.getRole(), line.name) for line in notice], [(at.ROLE_LABEL, suggestion)])
        self.assertTrue(notice[0].getState().contains(at.STATE_SHOWING))
        self.assertEqual(notice[0].parent, notice)
        self.assertEqual(label.name, suggestion)
        # Points a reader may send at the edges of the range are far from
        # every object, never wrapped round.
        for x, y in ((2147483647, 0), (0, -2147483648), (2147483647, 2147483647)):
            self.assertFalse(dialog.queryComponent().contains(x, y, at.WINDOW_COORDS))
            self.assertIsNone(dialog.queryComponent().getAccessibleAtPoint(x, y, at.WINDOW_COORDS))
        text = label.queryText()
        self.assertEqual(text.getText(0, -1), suggestion)
        self.assertEqual(text.characterCount, len(suggestion))
        self.assertEqual(text.getTextAtOffset(7, at.TEXT_BOUNDARY_WORD_START), ("auf ", 6, 10))
        self.assertEqual(text.getTextAfterOffset(7, at.TEXT_BOUNDARY_WORD_START), ("die ", 10, 14))

        # The same four numbers again: the label says the same, and it is a
        # new suggestion all the same, heard as a new notice.
        for n in (1, 2, 3, 4):
            self.assertTrue(buttons[n].queryAction().doAction(0))
        notices_now = lambda: [e for e in reader.events if e[0] == "object:state-changed:showing" and
                               e[1] == suggestion]
        self.assertTrue(reader.pump(lambda: len(notices_now()) == 2, 10), reader.events)

        # The window closes and the program leaves the registry.
        self.assert_escape_ends_it_quietly()
        self.assertTrue(reader.pump(lambda: "spinora" not in reader.applications(), 10), reader.applications())


    def test_extents_are_in_the_desktops_pixels_on_a_scaled_window(self):
        bus = AccessibilityBus(self.processes, self.env)
        self.addCleanup(bus.kill)
        reader = Reader()
        at = reader.pyatspi
        self.env["SPINORA_SCALE"] = "2"
        self.launch()
        app = reader.application("spinora")
        self.assertIsNotNone(app, "the program is not in the registry")
        dialog = children_by_role(app, at.ROLE_DIALOG)[0]
        box = dialog.queryComponent().getExtents(at.DESKTOP_COORDS)
        self.assertEqual((box.x, box.y, box.width, box.height), self.display.geometry(self.window))
        self.assertEqual((box.width, box.height), (1240, 380))
        buttons = children_by_role(dialog, at.ROLE_PUSH_BUTTON)
        for n in (0, 17, 36):
            e = buttons[n].queryComponent().getExtents(at.DESKTOP_COORDS)
            cx, cy = button_centre(n)
            self.assertTrue(e.x <= box.x + 2 * cx < e.x + e.width and e.y <= box.y + 2 * cy < e.y + e.height, (n, e))
            under = dialog.queryComponent().getAccessibleAtPoint(box.x + 2 * cx, box.y + 2 * cy, at.DESKTOP_COORDS)
            self.assertEqual((under.getRole(), under.name), (at.ROLE_PUSH_BUTTON, str(n)))
        self.assert_escape_ends_it_quietly()


class Desktops(Session):
    """The desktops the program meets: with no bus, a bus named in the
    environment, a bus that dies."""

    def test_without_a_session_bus_it_works_and_says_nothing(self):
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.launch()
        self.assert_numbers_give_a_suggestion()
        self.assert_escape_ends_it_quietly()

    def test_with_a_session_bus_address_that_leads_nowhere_it_works_and_says_nothing(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.runtime, "gone")
        self.launch()
        self.assert_numbers_give_a_suggestion()
        self.assert_escape_ends_it_quietly()

    def test_without_an_accessibility_bus_it_works_and_says_nothing(self):
        self.assertIn("DBUS_SESSION_BUS_ADDRESS", self.env, "run this under dbus-run-session")
        self.launch()
        self.assert_numbers_give_a_suggestion()
        self.assert_escape_ends_it_quietly()

    def test_the_accessibility_bus_named_in_the_environment_is_used(self):
        bus = AccessibilityBus(self.processes, self.env)
        reader = Reader()
        self.env.pop("DBUS_SESSION_BUS_ADDRESS")
        self.env["AT_SPI_BUS_ADDRESS"] = bus.address
        self.launch()
        app = reader.application("spinora")
        self.assertIsNotNone(app, "the program is not in the registry")
        self.assertEqual([w.name for w in app], ["Spinora"])
        self.assert_escape_ends_it_quietly()

    def test_when_the_bus_dies_it_goes_on_working(self):
        bus = AccessibilityBus(self.processes, self.env)
        reader = Reader()
        self.launch()
        self.assertIsNotNone(reader.application("spinora"), "the program is not in the registry")
        bus.kill()
        # Focus changes and text changes would be announced now.
        self.display.key(self.window, "Tab")
        self.assert_numbers_give_a_suggestion()
        self.assertIsNone(self.program.poll())
        self.assert_escape_ends_it_quietly()


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]])
