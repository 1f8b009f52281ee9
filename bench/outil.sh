#!/usr/bin/env bash
# Builds one bench tool in a Release tree of its own (configured here the first
# time) and prints the tool's path.
#   bench/outil.sh BUILD_DIR TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON \
    -DORVANE_BUILD_APP=OFF -DORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target "$2" >/dev/null
realpath "$build/bench/$2"
