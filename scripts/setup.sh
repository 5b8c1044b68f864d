#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need; with --tests also those of
# the test suite, the sanitizer and fuzz builds, the benchmarks and the balance tool's charts.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libx11-dev fonts-dejavu-core
)
if [ "${1:-}" = --tests ]; then
  packages+=(
    libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev
    # The sanitizer pass builds with clang against libc++, with GoogleTest built from its sources.
    libc++-14-dev libc++abi-14-dev googletest
    appstream
    gnuplot-nox
    # The full-screen test runs an X server of its own, without a window manager.
    xvfb
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${1:-}" = --tests ]; then
  # node and npm run a test tool; any install of them will do (they need not be Debian's own).
  command -v node > /dev/null || missing+=(nodejs)
  command -v npm > /dev/null || missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
