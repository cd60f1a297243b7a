#!/usr/bin/env bash
# How far a recording's sound drifts from the clock over a game, and so from its picture, which
# the recorder grabs on the clock: the installed program records a game (timers twenty times
# faster, offscreen, the synthetic picture) against a PulseAudio server of the benchmark's own,
# into whose default output a short 1 kHz burst is played every few seconds. Each burst is found
# in the recording by its spectrum; printed are the wall time between the first burst and each
# later one, the same in the recording, and their difference, the drift (what starting a player
# adds is the same for every burst, so it drops out).
#
#   bench/sound-drift.sh [game seconds] [build folder]
#
# Needs pulseaudio and paplay (pulseaudio-utils) and ffmpeg.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-120}
build=${2:-build}
cmake --build "$build" --target KESTROUI KestroSr LoLGame vomicam-jobs >/dev/null || exit 1

work=$(mktemp -d /tmp/vomicam-drift-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"; [[ -n ${KEEP:-} ]] && echo "kept $work" >&2
}
trap cleanup EXIT

install=$work/vomicam
cmake --install "$build" --prefix "$install" >/dev/null || exit 1
mkdir -p "$work/run" "$work/data" "$work/drive/kestroTemp" "$work/sound"
chmod 700 "$work/run"
export VOMICAM_RUNTIME_DIR=$work/run VOMICAM_DATA_DIR=$work/data VOMICAM_SYSTEM_DRIVE=$work/drive
export VOMICAM_TIMER_SCALE=0.05 QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# The sound server of the tests: its default output's monitor is what the recorder hears.
"$top/tests/support/sound-server.sh" serve "$work/sound" >"$work/sound.out" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$work/sound/native PULSE_CLIENTCONFIG=$work/sound/client.conf
for _ in $(seq 100); do grep -q ready "$work/sound.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/sound.out" || { echo "no sound server: $(cat "$work/sound.out")" >&2; exit 1; }
ffmpeg -loglevel error -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=0.15" -ac 2 "$work/burst.wav"

(cd "$install" && exec ./KESTROUI) >"$work/program.log" 2>&1 &
pids+=($!)
sleep 3
"$top/$build/outside/game/LoLGame" $((seconds + 3)) >"$work/game.log" 2>&1 &
pids+=($!)
recording=
for _ in $(seq 600); do
  recording=$(ls "$work/drive/kestroTemp"/*-tmp.mp4 2>/dev/null | head -1)
  [[ -n $recording ]] && break
  sleep 0.1
done
[[ -n $recording ]] || { echo "no recording began" >&2; exit 1; }
sleep 2
: >"$work/played"
while :; do
  date +%s.%N >>"$work/played"
  paplay -d speakers "$work/burst.wav"
  sleep 4.85
  (($(wc -l <"$work/played") * 5 < seconds - 5)) || break
done
# The game ends; the recording is complete once ffmpeg has let it go.
sleep $((seconds / 10 + 8))
copy=$work/recording.mp4
cp "$recording" "$copy"

"$top/bench/burst-onsets.sh" "$copy" >"$work/heard"
# Each burst is paired with the onset nearest to where it belongs, so other sounds the recording
# holds (the program's own: its reminder chime plays 15 minutes into a game, 45 s at this timer
# scale) and a burst that was not heard shift no pairing.
awk -v played="$(wc -l <"$work/played")" 'NR == FNR { heard[++h] = $1; next }
  { if (!n++) { p0 = $1; h0 = heard[1] }
    want = h0 + ($1 - p0); best = ""
    for (i = 1; i <= h; i++) { d = heard[i] - want; if (d * d < 0.25 && (best == "" || d * d < best * best)) best = d }
    if (best == "") { printf "burst %2d: %7.3f s after the first on the clock, not heard\n", n, $1 - p0; next }
    found++
    printf "burst %2d: %7.3f s after the first on the clock, %7.3f s in the recording, drift %+6.1f ms\n", n, $1 - p0, want + best - h0, best * 1000
    if (best * best > worst * worst) worst = best
    span = $1 - p0
  }
  END { if (found < 2) { print "too few bursts were heard"; exit 1 }
        printf "bursts played %d, heard %d; largest drift over %.0f s: %+.1f ms\n", played, found, span, worst * 1000 }' \
  "$work/heard" "$work/played"
