#!/usr/bin/env bash
# Builds the fuzz targets of the core with clang and runs each for the given number of seconds
# (default 600), two at a time, at the lowest priority so that builds keep their cores.
#   scripts/fuzz.sh [seconds] [target...]
# Each target starts from its seeds in fuzz/corpus/<target> and grows a working corpus in
# $QUILLOW_FUZZ_DIR/corpus/<target>; an input that breaks an invariant is written to
# $QUILLOW_FUZZ_DIR/artifacts/ and the script ends with a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_list_file fuzz_custom_text fuzz_settings fuzz_key_routing)
fi
build=${QUILLOW_FUZZ_BUILD_DIR:-$root/build-fuzz}
work=${QUILLOW_FUZZ_DIR:-$build/fuzz-runs}
parallel=${QUILLOW_FUZZ_PARALLEL:-2}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLOW_WERROR=ON -DQUILLOW_WITH_QT=OFF -DQUILLOW_FUZZ=ON -DQUILLOW_TESTS=OFF -DQUILLOW_BENCH=OFF >/dev/null
nice -n 19 cmake --build "$build" -j 2 --target "${targets[@]}"

mkdir -p "$work/artifacts" "$work/logs"
for t in "${targets[@]}"; do rm -f "$work/logs/$t.rc"; done
run_one() {
  local t=$1
  mkdir -p "$work/corpus/$t"
  # Scratch files on a memory file system where there is one; cleared once the run ends.
  local scratch=/dev/shm
  [ -d "$scratch" ] && [ -w "$scratch" ] || scratch=${TMPDIR:-/tmp}
  scratch=$scratch/quillow-fuzz-$t-$$
  local rc=0
  # The input size is left to libFuzzer (it grows from the seeds); the targets amplify on their
  # own where a limit needs large inputs.
  QUILLOW_FUZZ_SCRATCH=$scratch nice -n 19 "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t-" "$work/corpus/$t" "$root/fuzz/corpus/$t" >"$work/logs/$t.log" 2>&1 || rc=$?
  rm -rf "$scratch"
  echo "$rc" >"$work/logs/$t.rc"
}

pending=("${targets[@]}")
running=()
while [ ${#pending[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#running[@]} -lt "$parallel" ]; do
    t=${pending[0]}
    pending=("${pending[@]:1}")
    echo "running $t for ${seconds}s"
    run_one "$t" &
    running+=("$!:$t")
  done
  # Wait for whichever run ends first.
  wait -n || true
  still=()
  for entry in "${running[@]}"; do
    pid=${entry%%:*}
    if kill -0 "$pid" 2>/dev/null; then still+=("$entry"); fi
  done
  running=("${still[@]+"${still[@]}"}")
done

failed=0
printf '\n%-20s %12s %10s %8s  %s\n' target executions exec/s corpus result
for t in "${targets[@]}"; do
  log="$work/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$work/corpus/$t" -type f | wc -l)
  rc=$(cat "$work/logs/$t.rc" 2>/dev/null || echo '?')
  if [ "$rc" = 0 ]; then
    result=ok
  else
    result="FAILED (exit $rc, see $log)"
    failed=1
  fi
  printf '%-20s %12s %10s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$corpus" "$result"
done
exit $failed
