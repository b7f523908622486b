#!/usr/bin/env bash
# Builds Quillow and runs every test. Installs missing packages first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build=${QUILLOW_BUILD_DIR:-$root/build}
jobs=${QUILLOW_JOBS:-2}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOW_WERROR=ON -DQUILLOW_BENCH=ON
cmake --build "$build" -j "$jobs"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
