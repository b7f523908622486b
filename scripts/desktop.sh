#!/usr/bin/env bash
# Runs a command on a private desktop: an Xvfb display with the icewm window manager and a PulseAudio
# server whose default sink is a null sink ("quillow_sink"; record it from "quillow_sink.monitor").
# Everything lives in a fresh runtime folder and is stopped when the command ends, also on failure.
#
#   scripts/desktop.sh COMMAND [ARGS...]
#
# Inside, DISPLAY, XDG_RUNTIME_DIR and PULSE_SERVER point at the private desktop and QUILLOW_DESKTOP=1
# tells the desktop tests that they may run.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quillow-desktop.XXXXXX")
chmod 700 "$runtime"
pids=()

stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done 2>/dev/null
  rm -rf "$runtime"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to the descriptor we give it. The file is
# made here first: the background job opens it only once it runs.
: >"$runtime/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 400); do
  display=$(tr -dc 0-9 <"$runtime/display")
  if [[ -n $display ]]; then break; fi
  sleep 0.05
done
if [[ -z $display ]]; then
  echo "desktop: Xvfb did not start" >&2
  cat "$runtime/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

export XDG_RUNTIME_DIR="$runtime"
mkdir -p "$runtime/wm-home"
HOME="$runtime/wm-home" icewm >"$runtime/icewm.log" 2>&1 &
pids+=($!)

# The window manager is up once it owns the root window's substructure redirect; xprop shows its check
# window then.
for _ in $(seq 400); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$runtime/pulse.log" \
  -L "module-null-sink sink_name=quillow_sink rate=48000" \
  -L "module-native-protocol-unix" \
  -L "module-always-sink" >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$runtime/pulse/native"
for _ in $(seq 400); do
  if pactl info >/dev/null 2>&1; then break; fi
  sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
  echo "desktop: PulseAudio did not start" >&2
  cat "$runtime/pulse.log" >&2 || true
  exit 1
fi
pactl set-default-sink quillow_sink

export QUILLOW_DESKTOP=1
echo "desktop: DISPLAY=$DISPLAY with icewm, PulseAudio at $PULSE_SERVER"
set +e
"$@"
status=$?
set -e
exit "$status"
