#!/usr/bin/env bash
# Fuzzes the save decoder for a while: scripts/fuzz.sh [SECONDS] (default 60).
# Decode, encode and decode again must agree, and every failure must give a reason. It starts from
# tests/persist/fuzz-corpus (which the ordinary tests replay) and keeps what it finds in
# build-fuzz/corpus; a failing input is written as build-fuzz/crash-*. To keep new finds, merge
# them into the repository's corpus:
#   build-fuzz/save_decode_fuzz -merge=1 tests/persist/fuzz-corpus build-fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

bash scripts/setup.sh --tests
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_FUZZ=ON \
  -DBRIMVALE_TESTS=OFF -DBRIMVALE_BENCH=OFF
cmake --build build-fuzz --target save_decode_fuzz
mkdir -p build-fuzz/corpus
./build-fuzz/save_decode_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus tests/persist/fuzz-corpus
