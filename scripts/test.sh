#!/usr/bin/env bash
# Builds Quillow and runs every test, then builds the tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them once more; any sanitizer report fails the run.
# The tests run inside a private desktop (scripts/desktop.sh: Xvfb, icewm, a PulseAudio null sink)
# that is started and stopped here. Installs missing packages first. QUILLOW_SANITIZE_STAGE=0 skips
# the second stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

jobs=${QUILLOW_JOBS:-2}
export QT_QPA_PLATFORM=offscreen
export QUILLOW_REQUIRE_DESKTOP=1
desktop=("$root/scripts/desktop.sh")

build=${QUILLOW_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOW_WERROR=ON -DQUILLOW_BENCH=ON
cmake --build "$build" -j "$jobs"
(cd "$build" && "${desktop[@]}" ctest --output-on-failure -j "$jobs")
# The Debian package made from that build, installed and used as a user would, then removed again.
"$root/tests/package/run.sh" --from "$build"

if [[ ${QUILLOW_SANITIZE_STAGE:-1} != 0 ]]; then
  asan=${QUILLOW_ASAN_DIR:-$root/build-asan}
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DQUILLOW_WERROR=ON -DQUILLOW_BENCH=OFF -DQUILLOW_SANITIZE=ON
  cmake --build "$asan" -j "$jobs"
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # Leaks inside the system's font and display libraries are theirs, not ours.
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  (cd "$asan" && "${desktop[@]}" ctest --output-on-failure -j "$jobs")
fi
