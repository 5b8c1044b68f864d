#!/usr/bin/env bash
# Sets up what playing needs, builds and starts the game. Arguments go to the brimvale command.
# The game is built in build/ (the program is ./build/brimvale), without the tests and benchmarks,
# which scripts/test.sh sets up and builds in folders of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_TESTS=OFF -DBRIMVALE_BENCH=OFF
cmake --build build -j "$(nproc)" --target brimvale
exec ./build/brimvale "$@"
