# Debian packages the project needs, kept in this one place in three lists,
# and the step that installs the missing ones. Sourced by tools/run.sh (run +
# build) and tools/test.sh (all three).

# What the installed program needs at run time.
SPINORA_RUN_PACKAGES=(
  libfreetype6 libfontconfig1 libpng16-16
  # the X11 host: xcb with shared-memory frames, XKB keyboards, RENDER and
  # theme cursors
  libxcb1 libxcb-shm0 libxcb-xkb1 libxcb-render0 libxcb-cursor0 libxkbcommon-x11-0
  # the Wayland host
  libwayland-client0 libwayland-cursor0 libxkbcommon0
  # the accessibility bridge
  libsystemd0
  # fonts the program's faces are mapped to
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
)

# What building the program needs.
SPINORA_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  # llvm-rc compiles the resource script
  llvm
  libfreetype-dev libfontconfig-dev libpng-dev
  libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxcb-render0-dev libxcb-cursor-dev libxkbcommon-x11-dev
  # the Wayland host: client and cursor libraries, keymaps, and its protocol
  # code generated at build time from the protocols' XML
  libwayland-dev libxkbcommon-dev wayland-protocols libwayland-bin
  # the accessibility bridge talks D-Bus through sd-bus
  libsystemd-dev
)

# What the tests, benchmarks and fuzz targets need on top.
SPINORA_TEST_PACKAGES=(
  # the sanitizer build and libFuzzer
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # benchmarks: DAMAGE watch of the screen, XTEST clicks, the empty SDL2
  # window peer; the tests' own X clients use Xlib
  libxdamage-dev libxtst-dev libsdl2-dev libx11-dev
  # end-to-end tests under a virtual display
  xvfb xauth xdotool x11-utils libxfixes-dev
  # xrdb, to load Xft.dpi into the virtual display for the high-DPI test
  x11-xserver-utils
  # setxkbmap, to switch the keyboard layout while the X11 host runs
  x11-xkb-utils
  # a window manager that comes, takes over and goes while the X11 host runs
  openbox
  # the Debian package: dpkg-shlibdeps (through file) for its Depends, and
  # the checks of the package and of the installed desktop files
  dpkg-dev file lintian desktop-file-utils appstream
  # end-to-end test under a Wayland compositor nested in the virtual display
  weston
  # end-to-end tests under a headless Wayland compositor with server-side
  # decorations and two outputs (setpriv, to run it as an unprivileged user,
  # is in util-linux)
  sway
  # the screen reader's test: a session bus, the accessibility bus and
  # registry, and a real AT-SPI client
  dbus at-spi2-core python3-pyatspi
  # a blind player's session: the screen reader itself, a small window
  # manager that gives windows the focus as desktops do, and a second
  # window to switch to (xmessage, from x11-utils above)
  orca matchbox-window-manager
)

# Prints the packages of the given lists that are not installed.
spinora_missing_packages() {
  local p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=
    [[ $status == "install ok installed" ]] || printf '%s\n' "$p"
  done
}

# Installs what is missing of the given packages with apt-get, as root or
# through a sudo that works without a password prompt; otherwise prints the
# exact command and fails.
spinora_install_packages() {
  local missing
  mapfile -t missing < <(spinora_missing_packages "$@")
  (( ${#missing[@]} == 0 )) && return 0
  local line="apt-get install -y --no-install-recommends ${missing[*]}"
  local -a as_root=()
  if (( EUID != 0 )); then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      as_root=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root with:" >&2
      echo "  $line" >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q &&
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
