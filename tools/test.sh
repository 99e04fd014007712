#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the sanitizer
# build (clang, AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz
# smoke runs), then the release build with g++ (unit, pixel and end-to-end
# tests under Xvfb), ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
spinora_install_packages "${SPINORA_RUN_PACKAGES[@]}" "${SPINORA_BUILD_PACKAGES[@]}" \
  "${SPINORA_TEST_PACKAGES[@]}"
jobs=$(nproc)
# The programs the tests start keep their cache (the faces fontconfig chose)
# here, not in the home directory of whoever runs the tests.
XDG_CACHE_HOME=$(mktemp -d)
export XDG_CACHE_HOME
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DSPINORA_SANITIZE=ON \
  -DBUILD_TESTING=ON -DSPINORA_WERROR=ON
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DBUILD_TESTING=ON -DSPINORA_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"
