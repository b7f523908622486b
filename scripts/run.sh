#!/usr/bin/env bash
# Builds Quillow, installs the add-in for the current user and starts the host with the "Quillow"
# toolbar. Installs missing packages first. Arguments are passed to quillow-host (documents to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build=${QUILLOW_BUILD_DIR:-$root/build}
jobs=${QUILLOW_JOBS:-2}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target quillow quillow-host
QUILLOW_BUILD_DIR="$build" "$root/tools/install-addin"
exec "$build/hostapp/quillow-host" "$@"
