#!/usr/bin/env bash
# Writes cmake/click-path.order: the program's functions that a click on a
# number runs, for the linker to lay out side by side. A click after a pause
# finds the program's code out of the processor's caches; code that lies
# together is read back in fewer, longer pieces.
#
# Usage: tools/click-path-order.sh [BUILD_DIR]   (default: build)
# Needs valgrind, Xvfb, xdotool and python3. Run it again when the click's
# path has changed much; a function missing from the list only goes back to
# its place in link order.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/spinora
[[ -x $program ]] || { echo "click-path-order.sh: $program: no such program; build it first" >&2; exit 1; }
for tool in valgrind callgrind_control Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "click-path-order.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
valgrind_pid=
finish() {
  [[ -n $valgrind_pid ]] && kill "$valgrind_pid" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CACHE_HOME=$work/cache
# On X11 at scale 1, where the button's position below holds.
unset WAYLAND_DISPLAY SPINORA_SCALE GDK_SCALE GDK_DPI_SCALE

valgrind --tool=callgrind --instr-atstart=no --demangle=no --callgrind-out-file="$work/profile" \
  "$program" >/dev/null 2>&1 &
valgrind_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Spinora$' | head -n1) ||
  { echo "click-path-order.sh: the program's window did not appear within a minute" >&2; exit 1; }
# One number button, clicked again and again: every fourth click shows a
# suggestion and moves the marker.
xdotool mousemove --window "$window" 185 92

clicks() {
  python3 - "$1" <<'EOF'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x.XOpenDisplay(None))
for _ in range(int(sys.argv[1])):
    for pressed in (1, 0):
        xtest.XTestFakeButtonEvent(display, 1, pressed, 0)
        x.XFlush(display)
        time.sleep(0.03)
x.XSync(display, 0)
EOF
}
# Start-up and the first clicks run once; only the clicks after them count.
clicks 20
callgrind_control --instr=on "$valgrind_pid" >/dev/null 2>&1
clicks 40
callgrind_control --instr=off "$valgrind_pid" >/dev/null 2>&1
xdotool key --window "$window" Escape
wait "$valgrind_pid" || true
valgrind_pid=

python3 - "$work/profile" "$program" > "$work/order" <<'EOF'
import re, sys
profile, program = sys.argv[1], sys.argv[2]
names, functions = {}, set()
obj = fn = None
skip_cost = False
def name(kind, field):
    m = re.match(r"\((\d+)\)(?: (.*))?", field)
    if m.group(2):
        names[kind, m.group(1)] = m.group(2)
    return names[kind, m.group(1)]
for line in open(profile):
    key, _, value = line.rstrip("\n").partition("=")
    if key in ("ob", "cob"):
        o = name("ob", value)
        if key == "ob":
            obj = o
    elif key in ("fn", "cfn"):
        f = name("fn", value)
        if key == "fn":
            fn, skip_cost = f, False
    elif key == "calls":
        skip_cost = True  # the next line is the call's cost, not the caller's own
    elif line[:1] in "0123456789+-*":
        if skip_cost:
            skip_cost = False
        elif obj and obj.endswith("/" + program.split("/")[-1]) and fn:
            f = re.sub(r"'\d+$", "", fn)  # a recursion level
            functions.add(f)
# Sorted: they lie together either way, and a new list differs from the
# old one only where the click's path does.
sections = set()
for f in functions:
    sections.add(f)
    # A constructor or destructor for complete objects is mostly an alias
    # in the section of its twin for base objects.
    sections.add(re.sub(r"([CD])1E", r"\g<1>2E", f, count=1))
for s in sorted(sections):
    print(".text." + s)
EOF
mv "$work/order" cmake/click-path.order
echo "click-path-order.sh: $(wc -l < cmake/click-path.order) sections in cmake/click-path.order"
