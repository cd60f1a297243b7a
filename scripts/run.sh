#!/usr/bin/env bash
# The main job on the stand-ins: installs what is needed, builds, lays out the installation
# folder, runs the program there headless against a demo home, shows what it did, and stops
# everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
./scripts/setup.sh
./scripts/build.sh

install_dir=$top/build/vomicam
demo=$top/build/demo
rm -rf "$demo"
mkdir -p "$demo/drive" "$demo/data" "$demo/run"
chmod 700 "$demo/run"
cmake --install build --prefix "$install_dir" >/dev/null
echo "Installed Vomicam into build/vomicam"

export VOMICAM_SYSTEM_DRIVE=$demo/drive VOMICAM_DATA_DIR=$demo/data VOMICAM_RUNTIME_DIR=$demo/run
export QT_QPA_PLATFORM=offscreen

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

cd "$install_dir"
./KESTROUI
echo "Ran KESTROUI from build/vomicam (system drive: build/demo/drive)"
echo "Recorder profile build/vomicam/profiles/kestro.ini now holds:"
grep -E '^(\[Video\]|\[Publish\]|BaseWidth|BaseHeight|DisableAero|SavePath)' profiles/kestro.ini | sed 's/^/  /'
ls -d "$demo/drive/kestroTemp" >/dev/null && echo "Save folder build/demo/drive/kestroTemp exists"
