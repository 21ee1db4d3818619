#!/usr/bin/env bash
# Where the sound stops at each auto-pause, recorded from a private PulseAudio
# server while the main window plays the demo lesson (demo.wav, demo.mkv).
#   bench/sound_stop.sh [build folder [benchmark options]]
# Per medium and round it prints every pause: its cue end, where the sound
# stopped (a second stop at the same end is a double pause), the program's own
# reading and the jump where playback went on; then the counts of double
# pauses, early (< -3 ms) and late (> 10 ms) stops and min/median/max over all
# stops, negative ones included.
# TL_ROUNDS=N plays each medium N times (default 5).
# TL_LOADED=1 keeps every core busy meanwhile (stress-ng, one worker a core).
# An X server is started with xvfb-run -a; TL_DISPLAY=:N uses a running one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-build}" && pwd)
. "$here/private_pulse.sh"
stress_pid=
cleanup() {
  [ -z "$stress_pid" ] || { kill "$stress_pid" 2>/dev/null || true; wait "$stress_pid" 2>/dev/null || true; }
  stop_pulse
}
trap cleanup EXIT
start_pulse
if [ "${TL_LOADED:-0}" = 1 ]; then
  # Not pinned to the cores this script may be pinned to: every core of the machine.
  taskset -c "0-$(($(nproc --all) - 1))" stress-ng --cpu "$(nproc --all)" --timeout 3600 --quiet &
  stress_pid=$!
  sleep 2
fi
run=("$build/bench_sound_stop" "${@:2}")
if [ -n "${TL_DISPLAY:-}" ]; then
  DISPLAY=$TL_DISPLAY QT_QPA_PLATFORM=xcb timeout 1800 "${run[@]}"
else
  timeout 1800 xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "${run[@]}"
fi
