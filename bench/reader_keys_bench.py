"""What a screen reader's session costs the program's keys, and what a
flood of reader requests does to it.

  dbus-run-session --config-file=tests/a11y/session.conf -- \
    /usr/bin/python3 -W ignore bench/reader_keys_bench.py PROGRAM [PRESSES] [FLOOD]

Key to screen: Space pressed through XTEST on the focused button until its
pressed look is on the screen (read back with XGetImage), PRESSES times,
without a session bus, without an accessibility bus, with the accessibility
bus and registry (every key then goes to the registry first), and with Orca
listening too. Flood: FLOOD DoAction calls sent at once over the
accessibility bus on one button, then Escape: the time until the program has
ended, and its peak memory. Everything started is ended by its process id.
"""

import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "a11y"))
import orca_test  # noqa: E402
import screen_reader_test as support  # noqa: E402

BUTTON_ZERO = (129, 54, 36, 24)  # button 0, whose pressed look shows while Space is held


class Keys:
    def __init__(self, display):
        self.display = display
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xlib = display.xlib
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.space = self.xlib.XKeysymToKeycode(display.connection, 0x20)

    def send(self, down):
        self.xtst.XTestFakeKeyEvent(self.display.connection, self.space, 1 if down else 0, 0)
        self.xlib.XFlush(self.display.connection)


def key_to_screen(session, presses):
    display, window = session.display, session.window
    keys = Keys(display)
    display.xdotool("windowfocus", "--sync", window)
    times = []
    for _ in range(presses):
        up = display.grab(window, BUTTON_ZERO)
        start = time.perf_counter()
        keys.send(True)
        while display.grab(window, BUTTON_ZERO) == up and time.perf_counter() - start < 2:
            pass
        times.append((time.perf_counter() - start) * 1000)
        down = display.grab(window, BUTTON_ZERO)
        keys.send(False)
        end = time.perf_counter()
        while display.grab(window, BUTTON_ZERO) == down and time.perf_counter() - end < 2:
            pass
        time.sleep(0.02)
    return times


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(next(line for line in f if line.startswith("VmHWM")).split()[1])


def flood(session, calls):
    from gi.repository import Gio, GLib
    reader = support.Reader()
    app = reader.application("spinora")
    button = next(c for c in app[0] if c.name == "5")
    bus = Gio.DBusConnection.new_for_address_sync(
        session.bus.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    before = peak_kb(session.program.pid)
    start = time.perf_counter()
    for _ in range(calls):
        bus.call(button.app.bus_name, button.path, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)),
                 None, Gio.DBusCallFlags.NONE, -1, None, None, None)
    bus.flush_sync(None)
    sent = time.perf_counter() - start
    escape = time.perf_counter()
    session.display.key(session.window, "Escape")
    deadline = time.monotonic() + 120
    peak = before
    while session.program.poll() is None and time.monotonic() < deadline:
        try:
            peak = max(peak, peak_kb(session.program.pid))
        except (OSError, StopIteration):
            break
        time.sleep(0.01)
    session.program.wait(timeout=120)
    return sent, time.perf_counter() - escape, before, peak


class Bench(support.Session):
    def runTest(self):
        pass


def situation(name, presses, with_bus, with_orca, no_session=False, calls=0):
    bench = Bench()
    bench.setUp()
    try:
        if no_session:
            bench.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if with_bus:
            bench.bus = support.AccessibilityBus(bench.processes, bench.env)
        if with_orca:
            home = os.path.join(bench.runtime, "home")
            os.makedirs(home)
            bench.processes.start([orca_test.WINDOW_MANAGER, "-use_titlebar", "no"], env=bench.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            orca = orca_test.Orca(bench.processes, bench.env, home)
            if not orca.ready():
                raise RuntimeError("Orca did not start")
        bench.launch()
        time.sleep(1.0)
        times = key_to_screen(bench, presses)
        print(f"{name:34s} key to screen: median {statistics.median(times):6.2f} ms, "
              f"p90 {sorted(times)[int(len(times) * 0.9) - 1]:6.2f} ms, max {max(times):6.2f} ms ({len(times)} keys)")
        if calls:
            sent, ended, before, peak = flood(bench, calls)
            print(f"{name:34s} {calls} DoAction sent in {sent:.2f} s; Escape to end {ended:.2f} s; "
                  f"peak memory {before / 1024:.1f} MB before, {peak / 1024:.1f} MB during")
    finally:
        bench.doCleanups()


def main():
    support.PROGRAM = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    support.DEADLINE_SECONDS = 600
    situation("no session bus", presses, False, False, no_session=True)
    situation("session bus, no accessibility bus", presses, False, False)
    situation("accessibility bus and registry", presses, True, False, calls=calls)
    situation("accessibility bus, registry, Orca", presses, True, True)


if __name__ == "__main__":
    main()
