#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the brimvale command. The game is built in
# build/ (the program is ./build/brimvale); the tests build in folders of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target brimvale
exec ./build/brimvale "$@"
