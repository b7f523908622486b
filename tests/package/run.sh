#!/usr/bin/env bash
# The Debian package, installed on this machine the way a user installs it and used from a fresh
# home folder: menu entry and metadata valid, manual page and --help agree, the host started from
# /usr/bin sets the add-in up by itself, shows the Quillow toolbar and opens the practice keyboard
# from it. The package is removed again at the end, also when a check fails.
#
#   tests/package/run.sh [--from BUILD_DIR]     (scripts/package.sh makes the package)
#
# Needs root or password-less sudo (it installs with apt-get); skipped with a message otherwise, or
# when a package named quillow is installed already (it is not ours to remove). Runs on the private
# desktop of scripts/desktop.sh, which it starts itself when it is not on one yet. Screenshots and
# logs of a run are left in $QUILLOW_PACKAGE_ARTIFACTS, or, when a check failed, in the temporary
# folder it names.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [[ -z ${QUILLOW_DESKTOP:-} ]]; then
  exec "$root/scripts/desktop.sh" "$0" "$@"
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo -n)
  else
    echo "package test: SKIPPED - installing the package needs root or password-less sudo."
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' quillow 2>/dev/null | grep -q "install ok installed"; then
  echo "package test: SKIPPED - a quillow package is installed on this machine already; it is left alone."
  exit 0
fi

own_artifacts=""
if [[ -z ${QUILLOW_PACKAGE_ARTIFACTS:-} ]]; then own_artifacts=1; fi
artifacts=${QUILLOW_PACKAGE_ARTIFACTS:-$(mktemp -d "${TMPDIR:-/tmp}/quillow-package.XXXXXX")}
mkdir -p "$artifacts"
deb=$("$root/scripts/package.sh" --out "$artifacts" "$@" | tail -1)
echo "package test: $deb, artifacts in $artifacts"

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND... — runs one check and counts it
  local what=$1
  shift
  if "$@" >"$artifacts/check.log" 2>&1; then
    echo "ok - $what"
    passed=$((passed + 1))
  else
    echo "FAILED - $what"
    sed 's/^/    /' "$artifacts/check.log"
    failed=$((failed + 1))
  fi
}

host_pid=""
home=""
cleanup() {
  if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq quillow >/dev/null 2>&1 || true
  [[ -n $home ]] && rm -rf "$home"
  # A temporary artifacts folder is kept only when something failed, to look at.
  if [[ -n $own_artifacts && ${passed:-0} -gt 0 && ${failed:-1} -eq 0 ]]; then rm -rf "$artifacts"; fi
}
trap cleanup EXIT

# The package itself. Tags lintian still reports are explained in the package's own overrides file
# (packaging/lintian-overrides, installed as /usr/share/lintian/overrides/quillow).
check "lintian finds nothing left to say" \
  bash -c 'out=$(lintian --fail-on error,warning,info --display-info "$1" 2>&1); status=$?
           out=$(grep -v "running with root privileges" <<<"$out" || true); echo "$out"; [[ $status -eq 0 && -z $out ]]' _ "$deb"
check "the package depends on Qt, PulseAudio's client library, the fonts and recommends a sound server" \
  bash -c 'f=$(dpkg-deb -f "$1" Depends Recommends); echo "$f"; for p in libqt6widgets6 libpulse0 fonts-liberation2 fonts-dejavu-core pulseaudio; do grep -q "$p" <<<"$f" || exit 1; done' _ "$deb"

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >"$artifacts/apt.log" 2>&1 || {
  cat "$artifacts/apt.log"
  echo "FAILED - the package installs"
  failed=$((failed + 1))
  exit 1
}
echo "ok - the package installs"
passed=$((passed + 1))

app_id=example.lakemoor.Quillow
check "the menu entry is valid and starts quillow-host" \
  bash -c "desktop-file-validate /usr/share/applications/$app_id.desktop && grep -qx 'Exec=quillow-host %F' /usr/share/applications/$app_id.desktop"
check "the AppStream metadata is valid" appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
check "the icon is there as SVG and in every PNG size" \
  bash -c 'test -s /usr/share/icons/hicolor/scalable/apps/quillow.svg && for s in 16 22 24 32 48 64 128 256; do
             identify -format "%wx%h" /usr/share/icons/hicolor/${s}x${s}/apps/quillow.png | grep -qx "${s}x${s}" || exit 1; done'
check "--version prints the version the manual page names" \
  bash -c 'v=$(/usr/bin/quillow-host --version | tr -d "\r"); echo "$v"; [[ $v == "quillow-host 3.01" ]] &&
             zcat /usr/share/man/man1/quillow-host.1.gz | grep -q "Quillow 3.01"'
check "--help and the manual page describe the same options" \
  bash -c 'h=$(env -u DISPLAY /usr/bin/quillow-host --help); m=$(zcat /usr/share/man/man1/quillow-host.1.gz);
             for o in help version install-addin exit-after-startup; do grep -q -- "--$o" <<<"$h" && grep -q -- "\\\\-\\\\-$o" <<<"$m" || { echo "--$o"; exit 1; }; done'

# A newcomer: a fresh home, nothing set up.
home=$(mktemp -d "${TMPDIR:-/tmp}/quillow-home.XXXXXX")
run_host() {
  env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    PULSE_SERVER="$PULSE_SERVER" LANG=C.UTF-8 /usr/bin/quillow-host "$@"
}
settings=$home/.config/quillow-host/settings.ini

window_named() {  # window_named NAME SECONDS — prints the id of a visible window with that exact title
  local deadline=$((SECONDS + $2)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    if [[ -n $id ]]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  return 1
}

run_host >"$artifacts/host1.log" 2>&1 &
host_pid=$!
host_window=$(window_named "Quillow Host" 30) || host_window=""
check "the host from /usr/bin opens its window" test -n "$host_window"
if [[ -n $host_window ]]; then
  sleep 1  # the toolbar is placed once the window is on screen
  import -window root "$artifacts/host-start.png" 2>/dev/null || true
  check "the first start installed the add-in for the user" \
    bash -c "grep -q 'the Quillow add-in is installed in $home/.local/share/quillow/' '$artifacts/host1.log' &&
             test -f '$home/.local/share/quillow/quillow.so' && test -f '$home/.local/share/quillow/list22.txt' &&
             grep -q 'Library=$home/.local/share/quillow/quillow.so' '$settings'"
  check "the add-in is connected and its toolbar shown (no start-up problem)" \
    bash -c "! grep -q 'could not' '$artifacts/host1.log' && grep -q 'TBMainVisible=True' '$settings'"

  # The keyboard button is the first one on the Quillow toolbar, which a first start docks at the
  # top left, below the menu bar.
  xdotool windowactivate --sync "$host_window" 2>/dev/null || xdotool windowfocus --sync "$host_window"
  eval "$(xdotool getwindowgeometry --shell "$host_window")"
  xdotool mousemove --window "$host_window" 25 34 click 1
  practice=$(window_named "Quillow" 15) || practice=""
  import -window root "$artifacts/host-practice.png" 2>/dev/null || true
  check "the keyboard button opens the practice keyboard" test -n "$practice"
  if [[ -n $practice ]]; then
    # Typed through the X server (XTEST) into the focused window, as a person types.
    xdotool windowactivate --sync "$practice" 2>/dev/null || true
    sleep 0.5
    xdotool key Escape
    check "Esc closes the practice keyboard, which stores the chosen list" \
      bash -c "for _ in \$(seq 50); do xdotool search --onlyvisible --name '^Quillow\$' >/dev/null || break; sleep 0.2; done
               ! xdotool search --onlyvisible --name '^Quillow\$' >/dev/null && grep -q 'Quillow.*CurrentList=' '$settings'"
  fi
  xdotool windowactivate --sync "$host_window" 2>/dev/null || true
  sleep 0.3
  xdotool key ctrl+q
  for _ in $(seq 100); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.1; done
  status=0
  wait "$host_pid" || status=$?
  host_pid=""
  check "the host closes cleanly on Ctrl+Q" test "$status" -eq 0

  # The second start finds the add-in current and installs nothing.
  run_host --exit-after-startup >"$artifacts/host2.log" 2>&1 || true
  check "a second start leaves the installed add-in alone and loads it" \
    bash -c "cat '$artifacts/host2.log'; ! grep -q 'is installed in' '$artifacts/host2.log' && grep -q 'toolbars 1' '$artifacts/host2.log'"
fi

"${sudo_cmd[@]}" apt-get purge -y -qq quillow >"$artifacts/purge.log" 2>&1
check "the package is removed again" bash -c '! test -e /usr/bin/quillow-host && ! test -e /usr/share/quillow'
echo "package: $passed passed, $failed failed"
((failed == 0))
