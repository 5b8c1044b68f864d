#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  clang libclang-rt-dev
  # The sanitizer pass builds with clang against libc++, with GoogleTest built from its sources.
  libc++-14-dev libc++abi-14-dev googletest
  appstream
  gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# node and npm run a test tool; any install of them will do (they need not be Debian's own).
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The npm test tools (the reference TC string decoder), into tools/tcf/node_modules.
tools="$(cd "$(dirname "$0")/.." && pwd)/tools/tcf"
if [ ! -d "$tools/node_modules/@iabtechlabtcf/core" ]; then
  echo "setup: installing the npm test tools into $tools"
  npm install --prefix "$tools" --no-audit --no-fund --silent
fi
