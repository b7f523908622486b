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
exec "$@"
