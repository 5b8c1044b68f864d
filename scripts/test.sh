#!/usr/bin/env bash
# Sets up (with the test tools), builds and runs the whole test suite: a warnings-as-errors build with GCC and libstdc++,
# then the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, built once with
# GCC and libstdc++ and once with clang and libc++, so the game is tried on both standard libraries
# (the loopback-server tests need Debian's cpp-httplib, which links with libstdc++ only). Each has its
# own build folder (build-test/, build-sanitize/, build-libcxx/), so none disturbs the game that
# scripts/run.sh builds in build/. Last, the browser build (scripts/web.sh, in build-web/) is checked
# against the native one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --tests
# The npm test tools (the reference TC string decoder), into tools/tcf/node_modules.
if [ ! -d tools/tcf/node_modules/@iabtechlabtcf/core ]; then
  echo "test: installing the npm test tools into tools/tcf"
  npm install --prefix tools/tcf --no-audit --no-fund --silent
fi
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

  cmake -S . -B build-libcxx -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DBRIMVALE_WERROR=ON -DBRIMVALE_SANITIZE=ON -DBRIMVALE_BENCH=OFF -DBRIMVALE_LIBCXX=ON
  cmake --build build-libcxx -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-libcxx --output-on-failure -j "$jobs"
fi

if [ "${BRIMVALE_SKIP_WEB:-0}" != 1 ]; then
  BRIMVALE_WEB_JOBS=$jobs bash scripts/web.sh --build-only
  # The unit tests under node (web/Web.cmake says which files are left out), but for two that
  # hold only on a real disk: a file lock keeps a second process out (the page keeps a second
  # tab out with a Web Lock instead), and the backup is a hard link (the browser copies it, which
  # flushes once more).
  node build-web/build/brimvale-tests.js \
    --gtest_filter=-InstanceLock.ASecondClaimOnOneFolderIsRefusedWithTheReason:DurableFileTest.OnlyTheThrowawayFolderItselfIsNeverFlushed \
    > build-web/unit-tests.log 2>&1 || { tail -n 40 build-web/unit-tests.log; exit 1; }
  tail -n 3 build-web/unit-tests.log
  bash tests/web/sim-matches-native.sh build-test/brimvale build-web/brimvale-sim.js
  node tests/web/page-as-phone.js build-web/dist share/brimvale/remote build-test/brimvale
fi
