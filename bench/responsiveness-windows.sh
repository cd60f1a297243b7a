#!/usr/bin/env bash
# bench/responsiveness.sh's cycle on the Windows build under wine: KESTROUI.exe installed into a
# folder of this run's own, a client that times the main window's round trips every 10 ms, and a
# player that plays a game of N marks by the hotkey (default 20) and waits for the clips. Needs
# the Windows build (and the Linux one it takes its art from).
#
#   bench/responsiveness-windows.sh [marks]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
marks=${1:-20}
cmake --build build-windows --target whole-cycle-round-trips >/dev/null
work=$(mktemp -d /tmp/vomicam-ping-XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install build-windows --prefix "$work/Vomicam" >/dev/null
mkdir -p "$work/drive" "$work/run" "$work/data"
chmod 700 "$work/run"
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
export VOMICAM_SYSTEM_DRIVE=$(windows "$work/drive") VOMICAM_RUNTIME_DIR=$(windows "$work/run")
export VOMICAM_DATA_DIR=$(windows "$work/data") VOMICAM_TIMER_SCALE=0.05
build-windows/run-test.sh build-windows/bench/responsiveness/windows/whole-cycle-round-trips.exe \
  "$(windows "$work/Vomicam")" "$(windows "$top/build-windows/outside/game/LoLGame.exe")" "$marks"
