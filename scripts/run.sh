#!/usr/bin/env bash
# The main job on the stand-ins: installs what is needed, builds, lays out the installation
# folder, starts the stand-ins around the program, runs the program there headless against a
# demo home, shows what it did, and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
./scripts/setup.sh
./scripts/build.sh

install_dir=$top/build/vomicam
demo=$top/build/demo
rm -rf "$demo"
mkdir -p "$demo/drive" "$demo/data" "$demo/run" "$demo/plugin-data"
chmod 700 "$demo/run"
cmake --install build --prefix "$install_dir" >/dev/null
echo "Installed Vomicam into build/vomicam"

export VOMICAM_SYSTEM_DRIVE=$demo/drive VOMICAM_DATA_DIR=$demo/data VOMICAM_RUNTIME_DIR=$demo/run
export XDG_RUNTIME_DIR=$demo/run
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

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

./service-standin >"$demo/service.log" 2>&1 &
pids+=($!)
wait_for "$demo/service.log" "listening on"
echo "Web service stand-in: $(head -1 "$demo/service.log") (demo account player / vomicam)"

node "$top/outside/objectstore/main.js" --port 4569 --config ./vomicam.ini --data "$demo/objects" >"$demo/objectstore.log" 2>&1 &
pids+=($!)
wait_for "$demo/objectstore.log" "listening on"
echo "Object store: $(head -1 "$demo/objectstore.log") (buckets kestro-release, kestro-thumb-release; objects in build/demo/objects)"

./LoLGame 60 2>"$demo/game.log" &
pids+=($!)
wait_for "$demo/game.log" "ready"
echo "Game stand-in: a window 'League of Legends (TM) Client' is open"

./install-desktop-entry.sh
if [ -n "${DISPLAY:-}" ]; then
  echo "Starting Vomicam in a window (a fresh installation shows the guide first); close it to go on"
  status=0
  env -u QT_QPA_PLATFORM ./KESTROUI || status=$?
  echo "Vomicam ended with status $status"
else
  ./KESTROUI >"$demo/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  # The window answers once its start-up is over.
  ./vomicam-send --title Vomicam --wait 30 0 >/dev/null
  echo "Vomicam runs offscreen (no display): its window 'Vomicam' is up (a fresh installation shows the guide over it)"
  ./vomicam-send --class OBSWindowClass --wait 10 0 >/dev/null && echo "The recorder KestroSr runs (window class OBSWindowClass)"
  echo "Recorder profile build/vomicam/profiles/kestro.ini now holds:"
  grep -E '^(\[Video\]|\[Publish\]|BaseWidth|BaseHeight|DisableAero|SavePath)' profiles/kestro.ini | sed 's/^/  /'
  ls -d "$demo/drive/kestroTemp" >/dev/null && echo "Save folder build/demo/drive/kestroTemp exists"
  echo "Closing Vomicam with WM_CLOSE (16) through the desktop, as the window manager would"
  ./vomicam-send --title Vomicam 16 >/dev/null
  status=0
  wait "$program" || status=$?
  echo "Vomicam ended with status $status; logged-in flag: $(grep -o 'E79FD16E11498563=.*' VKS/1B9C3E4C1C9AB1FE.VKS)"
  for _ in $(seq 100); do
    left=$(for p in /proc/[0-9]*; do
      case $(cat "$p/comm" 2>/dev/null) in KestroSr|ffmpeg) ;; *) continue ;; esac
      [ "$(readlink "$p/cwd" 2>/dev/null)" = "$install_dir" ] && echo "$p"
    done)
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -z "$left" ] && echo "No recorder and no capture process is left"
fi

echo "The recorder's per-scene volume plug-in, on a scripted session:"
./pluginhost --data "$demo/plugin-data" "$top/tests/plugin/data/session.script" | tail -n 12 | sed 's/^/  /'

echo "Stopping the stand-ins"
