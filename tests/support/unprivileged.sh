#!/usr/bin/env bash
# Runs a test executable as the unprivileged user "nobody". Some cases check what happens when the
# permission bits refuse a read or a write; root ignores those bits, so the cases skip themselves
# when run as root, as CI does. Run through this script they really run there.
#
# The executable is copied into a fresh world-writable temporary folder, which is also its TMPDIR and
# working folder, so that nobody can reach it and its fixtures whatever the build folder allows.
# Exits 77 (skipped) when not run as root: the suite's own entry already runs it unprivileged.
set -euo pipefail
exe=$1
shift
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the suite's own run covers the unprivileged cases"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 1777 "$scratch"
cp "$exe" "$scratch/"
chmod 755 "$scratch/$(basename "$exe")"
cd "$scratch"
TMPDIR=$scratch HOME=$scratch setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs \
  "$scratch/$(basename "$exe")" "$@"
