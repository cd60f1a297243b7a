#!/usr/bin/env bash
# The main job on the stand-ins: installs what is needed, builds, lays out the installation
# folder, starts the stand-ins around the program and runs the program there against a demo
# home. With a display it is the player's session: the real window, the recorder capturing the
# screen, marks by the hotkey, until the player closes the window. Without one the program runs
# offscreen and the scripted player (docs/scripted-player.md) plays one game of three marks.
# It ends with a summary and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
./scripts/setup.sh
./scripts/build.sh

install_dir=$top/build/vomicam
standins=$top/build/standins
demo=$top/build/demo
# The program refuses a save path over 99 characters, as the recorder's profile holds no more; a
# checkout deep in the file system would leave no room, so the demo's system drive is a short
# folder of its own, reached from build/demo/drive. The last run's goes when a new one starts.
if [[ -L $demo/drive && $(readlink "$demo/drive") == /tmp/vomicam-demo-* ]]; then rm -rf "$(readlink "$demo/drive")"; fi
rm -rf "$demo"
mkdir -p "$demo/data" "$demo/run" "$demo/plugin-data"
chmod 700 "$demo/run"
drive=$(mktemp -d /tmp/vomicam-demo-XXXXXX)
ln -s "$drive" "$demo/drive"
cmake --install build --prefix "$install_dir" >/dev/null
echo "Installed Vomicam into build/vomicam"
# The peers a player's machine would have around Vomicam, in a folder of their own.
rm -rf "$standins"
cmake --install build --prefix "$standins" --component standins >/dev/null
echo "Installed the stand-ins (game, web service, plug-in host) into build/standins"

export VOMICAM_SYSTEM_DRIVE=$drive VOMICAM_DATA_DIR=$demo/data VOMICAM_RUNTIME_DIR=$demo/run
export XDG_RUNTIME_DIR=$demo/run

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Waits until a started program prints the line that says it is ready.
wait_for() {
  local log=$1 line=$2
  for _ in $(seq 100); do
    grep -q "$line" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "gave up waiting for '$line' in $log" >&2
  return 1
}

cd "$install_dir"

(cd "$standins" && exec ./service-standin --config "$install_dir/vomicam.ini") >"$demo/service.log" 2>&1 &
pids+=($!)
wait_for "$demo/service.log" "listening on"
echo "Web service stand-in: $(head -1 "$demo/service.log") (demo account player / vomicam)"

node "$top/outside/objectstore/main.js" --port 4569 --config ./vomicam.ini --data "$demo/objects" --stop-with-parent yes >"$demo/objectstore.log" 2>&1 &
pids+=($!)
wait_for "$demo/objectstore.log" "listening on"
echo "Object store: $(head -1 "$demo/objectstore.log") (buckets kestro-release, kestro-thumb-release; objects in build/demo/objects)"

summary() {
  echo "Clips in the save folder (build/demo/drive/kestroTemp):"
  local clip found=0
  for clip in "$demo"/drive/kestroTemp/*.mp4; do
    [[ -e $clip && $(basename "$clip") != *-tmp* ]] || continue
    found=1
    echo "  $(basename "$clip"): $(ffprobe -v error -count_frames -select_streams v:0 -show_entries \
      stream=nb_read_frames -of csv=p=0 "$clip") frames, $(
      [[ -e ${clip%.mp4}.JPG ]] && echo "picture $(basename "${clip%.mp4}.JPG")" || echo "no picture")"
  done
  ((found)) || echo "  none"
}

# Waits until neither the recorder nor a capture or cut of this installation runs any more.
nothing_left() {
  local left
  for _ in $(seq 100); do
    left=$(for p in /proc/[0-9]*; do
      case $(cat "$p/comm" 2>/dev/null) in KestroSr|ffmpeg) ;; *) continue ;; esac
      [ "$(readlink "$p/cwd" 2>/dev/null)" = "$install_dir" ] && echo "$p"
    done)
    [ -z "$left" ] && break
    sleep 0.1
  done
  if [ -z "$left" ]; then
    echo "No recorder and no capture process is left"
  else
    echo "Still running in build/vomicam: $(for p in $left; do cat "$p/comm"; done | sort | uniq -c | xargs)"
  fi
}

# The player comes back to the library on a screen: an X server of the demo's own, the program
# on it, and the scripted player's hands (XTest) open the library, log in and upload a clip.
library_visit() {
  echo "Later the player comes back to the library, on a screen (an X server of the demo's own):"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$demo/display" 2>/dev/null &
  pids+=($!)
  wait_for "$demo/display" "[0-9]"
  local display=:$(head -1 "$demo/display") status=0 uploaded=0
  DISPLAY=$display QT_QPA_PLATFORM=xcb VOMICAM_TIMER_SCALE=0.05 ./KESTROUI >>"$demo/program.log" 2>&1 &
  local program=$!
  pids+=("$program")
  ./vomicam-send --title Vomicam --wait 30 0 >/dev/null
  echo vomicam |
    DISPLAY=$display "$top/build/outside/player/scripted-player" --upload --user player --out "$demo/screenshots" \
      2>>"$demo/player.log" | sed 's/^/  /' || uploaded=$?
  ./vomicam-send --title Vomicam 16 >/dev/null || kill "$program"
  wait "$program" || status=$?
  echo "Vomicam ended with status $status"
  nothing_left
  if ((uploaded)); then
    echo "The scripted player could not upload; its log:" >&2
    sed 's/^/  /' "$demo/player.log" >&2
    return
  fi
  local line video picture
  line=$(grep '^registered ' "$demo/service.log" | tail -1)
  read -r _ video picture <<<"$line"
  echo "The service registered:"
  for address in "$video" "$picture"; do
    if curl --silent --fail --max-time 30 "$address" -o "$demo/fetched" &&
      cmp -s "$demo/fetched" "$demo/screenshots/uploaded/$(basename "$address")"; then
      echo "  $address: serves the same $(stat -c %s "$demo/fetched") bytes that were uploaded"
    else
      echo "  $address: does NOT serve what was uploaded"
    fi
  done
  echo "Screenshots (build/demo/screenshots): main.png, library.png, login.png, library-uploaded.png"
}

./install-desktop-entry.sh
if [[ -n ${DISPLAY:-} ]]; then
  "$standins/LoLGame" --window 2>"$demo/game.log" &
  pids+=($!)
  wait_for "$demo/game.log" "ready"
  echo "Game stand-in: its window 'League of Legends (TM) Client' is open; recording starts 60 s after it"
  echo "Starting Vomicam in a window (a fresh installation shows the guide first)."
  echo "Mark moments with the start button or the start hotkey (1 unless you change it)."
  echo "Then end the game with 'End the game' in the game's window, wait for the clips in the library,"
  echo "and only then close the Vomicam window: closing it during the game leaves no clips."
  status=0
  ./KESTROUI || status=$?
  echo "Vomicam ended with status $status"
  summary
else
  # A small offscreen screen keeps the recording small; the timer host runs every period twenty
  # times faster, so the game's 60 s delay takes 3 s. The recording and the marks keep the clock.
  echo '{"screens": [{"name": "demo", "x": 0, "y": 0, "width": 480, "height": 360, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]}' \
    >"$demo/screen.json"
  QT_QPA_PLATFORM="offscreen:configfile=$demo/screen.json" VOMICAM_TIMER_SCALE=0.05 ./KESTROUI >"$demo/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  ./vomicam-send --title Vomicam --wait 30 0 >/dev/null
  echo "Vomicam runs offscreen (no display): its window 'Vomicam' is up (a fresh installation shows the guide over it)"
  echo "The scripted player plays one game of three marks (about a minute and a half):"
  played=0
  "$top/build/outside/player/scripted-player" --game "$standins/LoLGame" --marks 3 2>"$demo/player.log" |
    sed 's/^/  /' || played=$?
  echo "Closing Vomicam with WM_CLOSE (16) through the desktop, as the window manager would"
  ./vomicam-send --title Vomicam 16 >/dev/null || kill "$program"
  status=0
  wait "$program" || status=$?
  echo "Vomicam ended with status $status; logged-in flag: $(grep -o 'E79FD16E11498563=.*' VKS/1B9C3E4C1C9AB1FE.VKS)"
  nothing_left
  summary
  if ((played)); then
    echo "The scripted player did not finish its game; its log:" >&2
    sed 's/^/  /' "$demo/player.log" >&2
  else
    library_visit
  fi
fi
echo "Recorder profile build/vomicam/profiles/kestro.ini holds:"
grep -E '^(\[Video\]|\[Publish\]|BaseWidth|BaseHeight|DisableAero|SavePath)' profiles/kestro.ini | sed 's/^/  /'

echo "The recorder's per-scene volume plug-in, on a scripted session:"
"$standins/pluginhost" --plugins "$install_dir/plugins" --data "$demo/plugin-data" \
  "$top/tests/plugin/data/session.script" | tail -n 12 | sed 's/^/  /'

echo "Stopping the stand-ins"
