"""What the accessibility bridge costs: start-up, memory and idle wake-ups of
the program in each situation it meets on a desktop.

  dbus-run-session --config-file=tests/a11y/session.conf -- \
    /usr/bin/python3 -W ignore bench/accessibility_bench.py BUILD_DIR [RUNS] [OTHER_PROGRAM...]

Start-up (start to first frame, peak memory; build/bench/startup_bench) is
measured without a session bus, on a session bus without an accessibility
bus, and with the accessibility bus and registry running. OTHER_PROGRAM, for
example a build without the bridge, is measured without a session bus for
comparison. Then the program is read whole by an AT-SPI client, and its peak
memory and its wake-ups over a few idle seconds are printed beside the same
figures without a bus. Everything started is ended by its process id.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "a11y"))
import screen_reader_test as support  # noqa: E402

IDLE_SECONDS = 3
FIRST_FRAME_PIXEL = "5,5,0a401e"  # the picture's corner in the table window


def startup(build, program, env, runs):
    out = subprocess.run([os.path.join(build, "bench", "startup_bench"), "--display", env["DISPLAY"], "--title",
                          "Spinora", "--pixel", FIRST_FRAME_PIXEL, "--runs", str(runs), "--warmup", "2", "--",
                          program], env=env, capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    time_ms = re.search(r"first frame: median ([\d.]+) ms", out.stdout).group(1)
    peak_mb = re.search(r"peak memory: +median ([\d.]+) MB", out.stdout).group(1)
    return float(time_ms), float(peak_mb)


def process_figures(pid):
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f if ":" in line)
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return {
        "peak_kb": int(status["VmHWM"].split()[0]),
        "switches": int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"]),
        "cpu_ticks": int(fields[11]) + int(fields[12]),
    }


def read_everything(reader, app):
    at = reader.pyatspi
    count = 0
    for window in app:
        for child in [window] + list(window):
            child.name, child.getRole(), child.getState().getStates(), child.getAttributes()
            child.queryComponent().getExtents(at.DESKTOP_COORDS)
            count += 1
    return count


def live_figures(processes, display, env, reader=None):
    program = processes.start([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not display.find_window("Spinora"):
        raise RuntimeError("no window")
    objects = 0
    if reader:
        app = reader.application("spinora")
        if not app:
            raise RuntimeError("the program is not in the registry")
        objects = read_everything(reader, app)
    else:
        time.sleep(1)
    before = process_figures(program.pid)
    time.sleep(IDLE_SECONDS)
    after = process_figures(program.pid)
    processes.end(program)
    return before["peak_kb"], after["switches"] - before["switches"], after["cpu_ticks"] - before["cpu_ticks"], objects


def main():
    global PROGRAM
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    others = sys.argv[3:]
    PROGRAM = os.path.join(build, "spinora")
    support.PROGRAM = PROGRAM
    processes = support.Processes()
    import tempfile
    runtime = tempfile.mkdtemp(prefix="spinora-a11y-bench-")
    os.chmod(runtime, 0o700)
    try:
        display = support.Display(processes)
        base = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=runtime)
        base.pop("AT_SPI_BUS_ADDRESS", None)
        base.pop("WAYLAND_DISPLAY", None)
        no_session = dict(base)
        no_session.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if "DBUS_SESSION_BUS_ADDRESS" not in base:
            raise RuntimeError("run this under dbus-run-session (see the top of the file)")

        rows = []
        for other in others:
            rows.append((f"{os.path.basename(other)}, no session bus", *startup(build, other, no_session, runs)))
        rows.append(("spinora, no session bus", *startup(build, PROGRAM, no_session, runs)))
        rows.append(("spinora, session bus, no accessibility bus", *startup(build, PROGRAM, base, runs)))
        quiet = live_figures(processes, display, no_session)

        bus = support.AccessibilityBus(processes, base)
        rows.append(("spinora, accessibility bus and registry", *startup(build, PROGRAM, base, runs)))
        reader = support.Reader()
        served = live_figures(processes, display, base, reader)
        bus.kill()

        print(f"\nstart to first frame and peak memory, median of {runs} runs:")
        for name, ms, mb in rows:
            print(f"  {name:<48} {ms:8.2f} ms {mb:8.2f} MB")
        print(f"\nrunning, then {IDLE_SECONDS} s idle:")
        print(f"  {'no session bus':<48} peak {quiet[0] / 1024:6.2f} MB, "
              f"{quiet[1]} wake-ups, {quiet[2]} CPU ticks idle")
        print(f"  {'bus; a reader read %d objects' % served[3]:<48} peak {served[0] / 1024:6.2f} MB, "
              f"{served[1]} wake-ups, {served[2]} CPU ticks idle")
    finally:
        processes.end_all()
        subprocess.run(["rm", "-rf", runtime])


if __name__ == "__main__":
    main()
