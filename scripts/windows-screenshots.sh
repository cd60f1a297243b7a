#!/usr/bin/env bash
# windows-screenshots.sh [output folder]
# Pictures of Vomicam for Windows as a player sees it: the Windows build installed into a folder
# of its own, run under wine on a private Xvfb display in a zh_CN locale (wine's own desktop
# window, so windows have their frames), the web service stand-in on loopback. Keys and clicks
# come through the X server, as a player's. Last, the installer's pages. Needs both builds (./scripts/build.sh, the windows
# preset) and xdotool. Writes PNGs into the folder given (docs/screenshots/windows by default).
set -euo pipefail
[[ -n ${VOMICAM_TRACE:-} ]] && set -x
cd "$(dirname "$0")/.."
top=$(pwd)
out=${1:-$top/docs/screenshots/windows}
work=$(mktemp -d /tmp/vomicam-shots-XXXXXX)
mkdir -p "$out" "$work/data" "$work/run" "$work/drive/kestroTemp"
chmod 700 "$work/run"
install_dir=$work/Vomicam
cmake --install build-windows --prefix "$install_dir" >/dev/null

display=:$((90 + RANDOM % 100))
export DISPLAY=$display
export WINEPREFIX=$top/build-windows/wine-shots WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH=$top/build-windows/wine-locales LC_ALL=zh_CN.UTF-8
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
export VOMICAM_DATA_DIR=$(windows "$work/data") VOMICAM_RUNTIME_DIR=$(windows "$work/run")
# The system drive's save folder holds two clips of an earlier game, each with its picture.
export VOMICAM_SYSTEM_DRIVE=$(windows "$work/drive/")
for clip in "20261218 高光 1" "20261218 高光 2"; do
  ffmpeg -loglevel error -f lavfi -i testsrc2=size=640x360:rate=30 -t 2 -pix_fmt yuv420p "$work/drive/kestroTemp/$clip.mp4"
  ffmpeg -loglevel error -ss 1 -i "$work/drive/kestroTemp/$clip.mp4" -frames:v 1 -s 640x408 "$work/drive/kestroTemp/$clip.JPG"
done

pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
# The null-driver prefix of the tests makes the locale; this one draws on the display.
"$top/scripts/wine-prefix.sh" "$top/build-windows/wine" "$LOCPATH" >/dev/null
if [[ ! -f $WINEPREFIX/.made ]]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.made"
fi

# The stand-in's demo account is player / vomicam.
cp outside/service/service-users.txt "$work/"
(cd "$work" && exec "$top/build/outside/service/service-standin" --config "$install_dir/vomicam.ini") >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "listening on" "$work/service.log" 2>/dev/null && break; sleep 0.1; done

# The middle of the screen, where every window of the program centres itself.
# The pointer stays where it is (without a window manager the keys go to the window under it),
# but out of the pictures.
shot() {
  sleep "${2:-1.5}"
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 640x440 -i "$display+192,164" -frames:v 1 "$out/$1.png"
}
key() { xdotool key --delay 120 "$@"; sleep 0.8; }
# Clicks a point of the main window, given from its top-left corner. Wine makes a window
# without a caption an X window of no name, so the corner is where the window centres itself
# on this screen.
# Without a window manager wine spends the first click on a window that has lost the focus to a
# box on activating it: "twice" clicks once more where the dialog it opens has nothing to click.
click() {
  xdotool mousemove $((329 + $1)) $((248 + $2)) click 1
  sleep 1.5
  [[ ${3:-} != twice ]] || { xdotool click 1; sleep 1.5; }
}
# Each dialog is shot from a fresh start of the program.
start() {
  (cd "$install_dir" && exec wine KESTROUI.exe) >>"$work/wine.log" 2>&1 &
  sleep 4
}
stop() { wineserver -k 2>/dev/null || true; sleep 1; }

start
shot guide
key Escape
shot main-logged-out
click 91 210   # settings
shot settings
stop
start
click 213 23 twice  # About, which asks the service first
shot about 3
stop
start
click 173 23 twice  # login
shot login
xdotool type --delay 60 player; key Tab; xdotool type --delay 60 vomicam; key Return
shot main-logged-in 2
click 274 210 twice  # the clip library
shot library 2
xdotool mousemove $((218 + 40)) $((194 + 88)) click 1  # the first clip
shot library-preview 2
stop
# A game: the program has its recorder record the screen once the game has run for a minute,
# here six seconds (the demo's timer scale).
VOMICAM_TIMER_SCALE=0.1 start
(cd "$install_dir" && exec wine "$top/build-windows/outside/game/LoLGame.exe" 60) >>"$work/wine.log" 2>&1 &
shot main-recording 14
stop
# The installer, as a player clicks through it into this prefix: its welcome page, then, after
# the folder page and the copying, its finish page (left without starting Vomicam).
page() {
  sleep "${2:-1.5}"
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 580x389 -i "$display+222,199" -frames:v 1 "$out/$1.png"
}
(exec wine "$top/build-windows/VomicamSetup.exe") >>"$work/wine.log" 2>&1 &
page installer-welcome 5
xdotool mousemove 643 563 click 1  # next
sleep 2
xdotool mousemove 643 563 click 1  # install
page installer-finish 8
xdotool mousemove 438 365 click 1  # "start Vomicam" off
xdotool mousemove 643 563 click 1  # finish
stop
echo "Pictures of Vomicam for Windows are in $out"
