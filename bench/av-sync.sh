#!/usr/bin/env bash
# How far a clip's sound lies from its picture: the installed program records a game on an X
# server of the benchmark's own (Xvfb, the screen the recorder grabs) with a PulseAudio server of
# its own, while av-flash plays a 1 kHz burst every 2.5127 s and turns the whole screen white the
# moment the burst comes out of the sink's monitor, where the recorder hears it: into the
# default output on Linux; on Windows, under wine (whose sound driver has no loopback), into the
# sink whose monitor is the default input, the microphone. The player marks once; in the clip cut for that mark each flash's
# first white frame and its burst's onset are found, and printed is the sound's lead (negative)
# or lag (positive) for each. A change on the screen reaches the next frame the recorder grabs,
# up to one frame later (33 ms at 30 fps), so a single flash reads up to that much less than the
# sound's true lag; the flashes fall on every part of a frame's time, so the mean over many reads
# half a frame less, and the estimate printed adds that half back.
#
#   bench/av-sync.sh [flashes] [build folder]     build (default) or build-windows
#
# Needs Xvfb, pulseaudio, pactl and ffmpeg; the Windows build also the Linux one (av-flash).
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
flashes=${1:-16}
build=${2:-build}
cmake --build build --target av-flash >/dev/null || exit 1
if [[ $build == build-windows ]]; then
  cmake --build "$build" >/dev/null || exit 1
else
  cmake --build "$build" --target KESTROUI KestroSr LoLGame vomicam-jobs >/dev/null || exit 1
fi

work=$(mktemp -d /tmp/vomicam-sync-XXXXXX)
pids=()
cleanup() {
  [[ $build == build-windows ]] && wineserver -k 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

install=$work/vomicam
cmake --install "$build" --prefix "$install" >/dev/null || exit 1
mkdir -p "$work/run" "$work/data" "$work/drive/kestroTemp" "$work/sound"
chmod 700 "$work/run"
unset WAYLAND_DISPLAY

"$top/tests/support/sound-server.sh" serve "$work/sound" >"$work/sound.out" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$work/sound/native PULSE_CLIENTCONFIG=$work/sound/client.conf
# The screen the recorder grabs: the program sizes it from its own screen (Qt's offscreen one,
# 800 × 800, on Linux; wine's, the display, on Windows), and gdigrab under wine is slow at more.
screen=1920x1080x24
[[ $build == build-windows ]] && screen=1280x720x24
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
  grep -q ready "$work/sound.out" 2>/dev/null && grep -q '[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q ready "$work/sound.out" || { echo "no sound server: $(cat "$work/sound.out")" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
length=$((flashes * 5 / 2 + 10))

if [[ $build == build-windows ]]; then
  # A prefix of this benchmark's own that draws on the display, which gdigrab then grabs.
  windows() { printf 'Z:%s' "$1" | tr / '\\'; }
  export WINEPREFIX=$top/build-windows/wine-sync WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -f $WINEPREFIX/.made ]]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.made"
  fi
  export VOMICAM_RUNTIME_DIR=$(windows "$work/run") VOMICAM_DATA_DIR=$(windows "$work/data")
  export VOMICAM_SYSTEM_DRIVE=$(windows "$work/drive") VOMICAM_TIMER_SCALE=0.05
  sink=micwire
  (cd "$install" && exec wine ./KESTROUI.exe) >"$work/program.log" 2>&1 &
  pids+=($!)
  sleep 5
  wine "$top/build-windows/outside/game/LoLGame.exe" $((length + 3)) >"$work/game.log" 2>&1 &
  pids+=($!)
  mark() { (cd "$install" && wine ./KestroSr.exe --press-hotkey); }
else
  export VOMICAM_RUNTIME_DIR=$work/run VOMICAM_DATA_DIR=$work/data VOMICAM_SYSTEM_DRIVE=$work/drive
  export VOMICAM_TIMER_SCALE=0.05 QT_QPA_PLATFORM=offscreen
  sink=speakers
  (cd "$install" && exec ./KESTROUI) >"$work/program.log" 2>&1 &
  pids+=($!)
  sleep 3
  "$top/$build/outside/game/LoLGame" $((length + 3)) >"$work/game.log" 2>&1 &
  pids+=($!)
  mark() { (cd "$install" && ./KestroSr --press-hotkey); }
fi
recording=
for _ in $(seq 600); do
  recording=$(ls "$work/drive/kestroTemp"/*-tmp.mp4 2>/dev/null | head -1)
  [[ -n $recording ]] && break
  sleep 0.1
done
[[ -n $recording ]] || { echo "no recording began" >&2; exit 1; }
sleep 2
"$top/build/bench/recording/av-flash" "$flashes" 2.5127 "$sink" >"$work/flashes" 2>&1 &
flasher=$!
pids+=("$flasher")
# The mark comes after the last flash; the clip reaches back from it.
wait "$flasher"
mark || { echo "the mark did not reach the recorder" >&2; exit 1; }
clip=
for _ in $(seq 1800); do
  clip=$(ls "$work/drive/kestroTemp"/*.mp4 2>/dev/null | grep -v -- -tmp | head -1)
  [[ -n $clip && -e ${clip%.mp4}.JPG ]] && ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$clip" 2>/dev/null | grep -q '^[0-9]' && break
  clip=
  sleep 0.1
done
[[ -n $clip ]] || { echo "no clip was cut (see $work/program.log)" >&2; KEEP=1; exit 1; }
# The picture: each frame's mean brightness; a flash begins where it rises past half.
ffmpeg -hide_banner -nostdin -i "$clip" -an -vf \
  "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=$work/frames.txt" -f null - 2>/dev/null
awk '/pts_time/ { split($0, a, "pts_time:"); t = a[2] + 0 }
     /YAVG/ { split($0, b, "="); v = b[2] + 0; if (!white && v > 128) { print t; white = 1 } else if (white && v < 64) white = 0 }' \
  "$work/frames.txt" >"$work/seen"
# The sound: where each burst begins.
"$top/bench/burst-onsets.sh" "$clip" >"$work/heard"
awk 'NR == FNR { heard[++h] = $1; next }
     { best = ""; for (i = 1; i <= h; i++) { d = heard[i] - $1; if (d * d < 0.25 && (best == "" || d * d < best * best)) best = d }
       if (best == "") { printf "flash at %7.3f s: no burst near it\n", $1; missing++; next }
       n++; sum += best; if (n == 1 || best < low) low = best; if (n == 1 || best > high) high = best
       printf "flash at %7.3f s in the clip: sound %+6.1f ms from the picture\n", $1, best * 1000 }
     END { if (!n) { print "no flash was found in the clip"; exit 1 }
           printf "flashes in the clip %d (%d without a burst); sound from picture: mean %+.1f ms, from %+.1f to %+.1f ms\n",
                  n, missing, sum / n * 1000, low * 1000, high * 1000
           printf "the sound lags the picture by about %+.1f ms (the mean and half a frame)\n", (sum / n + 0.5 / 30) * 1000 }' "$work/heard" "$work/seen"
