#!/usr/bin/env bash
# Installs what is needed, builds both platforms, and runs the whole Linux suite and the Windows
# suite under wine. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$(nproc)"

status=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
# Wine now and then fails to start a process under load, leaving no output: a Windows case that
# fails runs once more, and fails the suite only when it fails again.
ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)" --timeout 600 --repeat until-pass:2 || status=1
# The Windows suite's wineserver stays up between cases; it goes with the suite.
WINEPREFIX="$PWD/build-windows/wine" wineserver -k 2>/dev/null || true
exit "$status"
