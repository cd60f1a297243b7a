#!/usr/bin/env bash
# How long the main window cannot react, through one whole cycle: a client of the desktop layer
# (main-window-ping) sends the window a message it does not use every 10 ms while the installed
# program starts, a game of N marks is played (the scripted player, timers twenty times faster,
# the program offscreen) and the clips are cut after it. Prints, per phase, the round trips'
# median, 99th percentile, worst and how many took over 16 ms, and the wall time from the game's
# end to the last clip.
#
#   bench/responsiveness.sh [--marks N] [--load N] [build folder]
#
# --marks: marks in the game (default 20). --load: that many busy loops at normal priority run
# beside it until the last clip is cut, standing in for the game's client (default 0). Cuts run
# only on processor time nobody else wants: with as many busy loops as cores they wait for it.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
marks=20
load=0
while (($#)); do
  case $1 in
    --marks) marks=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-build}
cmake --build "$build" --target KESTROUI KestroSr LoLGame vomicam-jobs vomicam-send scripted-player main-window-ping \
  >/dev/null || exit 1

work=$(mktemp -d /tmp/vomicam-ping-XXXXXX)
runtime=
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" ${runtime:+"$runtime"}
}
trap cleanup EXIT

install=$work/vomicam
# The desktop's runtime folder on a memory file system, as a session's XDG_RUNTIME_DIR is: on
# the disk the clips are written to, every message's socket lookup would wait behind them.
runtime=$(mktemp -d /dev/shm/vomicam-ping-XXXXXX 2>/dev/null || mktemp -d "$work/run-XXXXXX")
mkdir -p "$work/drive" "$work/data"
chmod 700 "$runtime"
cmake --install "$build" --prefix "$install" >/dev/null
export VOMICAM_SYSTEM_DRIVE=$work/drive VOMICAM_DATA_DIR=$work/data VOMICAM_RUNTIME_DIR=$runtime
export XDG_RUNTIME_DIR=$runtime
phase=$work/phase
# Replaced whole, never truncated, so the pinger never reads an empty name.
set_phase() { echo "$1" >"$phase.new" && mv "$phase.new" "$phase"; }
set_phase "start-up"

loops=()
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  loops+=($!)
done
pids+=("${loops[@]}")
# The load stands in for the game's client while the clips are cut; the player's own look at
# every clip afterwards is no part of the cycle.
stop_load() { ((${#loops[@]})) && kill "${loops[@]}" 2>/dev/null; loops=(); }

cd "$install"
"$top/$build/bench/responsiveness/main-window-ping" "$phase" >"$work/ping.txt" 2>"$work/ping.log" &
ping=$!
pids+=("$ping")
echo '{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 480, "height": 360, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]}' \
  >"$work/screen.json"
QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" VOMICAM_TIMER_SCALE=0.05 ./KESTROUI >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
./vomicam-send --title Vomicam --wait 30 0 >/dev/null || { echo "the program's window never came" >&2; exit 1; }
set_phase "before the game"

# The player stands in for a person, not for a load: a process for every key press and ffprobe
# for every clip would otherwise take the processor from the window. So it runs at the lowest
# share in a session of its own, whose group the kernel may weigh apart from the program's.
setsid sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' player \
  "$top/$build/outside/player/scripted-player" --game "$top/$build/outside/game/LoLGame" --marks "$marks" \
  >"$work/player.txt" 2>"$work/player.log" &
player=$!
# Follows the player's log as it is written rather than polling it: a loop of greps every few
# milliseconds would itself take the processor from the cuts being timed.
while IFS= read -r line; do
  case $line in
    *"clips cut"*) set_phase "after the cuts"; stop_load ;;
    *"the game ended"*) set_phase "cuts after the game" ;;
    *"the game window is open"*) set_phase "game and marks" ;;
  esac
done < <(tail -n +1 -f --pid="$player" "$work/player.log")
wait "$player"
played=$?
kill -TERM "$ping"
wait "$ping"
./vomicam-send --title Vomicam 16 >/dev/null || true
wait "$program"

printf 'Main window round trips, %s marks, %s busy loops beside, %s cores, load %s at the end\n' "$marks" "$load" \
  "$(nproc)" "$(cut -d' ' -f1 /proc/loadavg)"
cat "$work/ping.txt"
grep "From the game's end to the last clip" "$work/player.txt" || true
if ((played)); then
  echo "the scripted player did not finish its game:" >&2
  cat "$work/player.log" >&2
  exit 1
fi
