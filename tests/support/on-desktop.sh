#!/usr/bin/env bash
# Starts a desktop test only inside scripts/desktop.sh; elsewhere it is skipped (exit 77), or fails
# when the caller requires the desktop.
if [[ ${QUILLOW_DESKTOP:-} != 1 || -z ${DISPLAY:-} ]]; then
  if [[ ${QUILLOW_REQUIRE_DESKTOP:-} == 1 ]]; then
    echo "no desktop: run the tests through scripts/desktop.sh" >&2
    exit 1
  fi
  echo "skipped: no desktop (run the tests through scripts/desktop.sh)"
  exit 77
fi
# On X the toolkit asks libxkbcommon-x11 for the keymap, which copies the server's names with
# strndup from buffers that are not NUL-terminated, as strndup allows. AddressSanitizer's strict
# string checks take that for an overflow, so they are left off for the tests that talk to X.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi
exec "$@"
