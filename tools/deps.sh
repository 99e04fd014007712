# Debian packages the project needs, kept in this one place, and the step that
# installs the missing ones. Sourced by tools/run.sh and tools/test.sh.

SPINORA_PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config clang llvm libclang-rt-14-dev
  # libraries
  libsdl2-dev libx11-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # benchmarks: DAMAGE watch of the screen and XTEST clicks
  libxdamage-dev libxtst-dev
  # fonts the program's faces are mapped to
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  # end-to-end test under a virtual display
  xvfb xauth xdotool x11-utils
)

spinora_missing_packages() {
  local p status
  for p in "${SPINORA_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=
    [[ $status == "install ok installed" ]] || printf '%s\n' "$p"
  done
}

# Installs what is missing with apt-get, as root or through a sudo that works
# without a password prompt; otherwise prints the exact command and fails.
spinora_install_packages() {
  local missing
  mapfile -t missing < <(spinora_missing_packages)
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
