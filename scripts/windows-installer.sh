#!/usr/bin/env bash
# Builds VomicamSetup.exe, the player's installer for Windows, on this Linux machine: installs
# what is needed, builds Linux (whose art the Windows programs carry) and Windows, and leaves the
# installer in build-windows/. A player runs it, or silently: VomicamSetup.exe /S [/D=<folder>].
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$(nproc)" --target windows_installer
echo "build-windows/VomicamSetup.exe: $(du -h build-windows/VomicamSetup.exe | cut -f1)"
