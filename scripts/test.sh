#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: a warnings-as-errors build, then the same
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Each has its own build folder
# (build-test/, build-sanitize/), so neither disturbs the game that scripts/run.sh builds in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

if [ "${BRIMVALE_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_WERROR=ON \
    -DBRIMVALE_SANITIZE=ON -DBRIMVALE_BENCH=OFF
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
fi
