#!/usr/bin/env bash
# fresh-prefix.sh <locales> <program> [arguments]
# Runs a Windows program as on a player's new machine: in a wine prefix made for it alone (its
# own wineserver, the null display driver, the Chinese locale), with no VOMICAM_* variable, so
# nothing of Vomicam exists there beforehand. Removed afterwards with whatever ran in it.
set -euo pipefail
locales=$1
shift
root=$(mktemp -d /tmp/vomicam-player-XXXXXX)
export WINEPREFIX=$root/wine
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
trap 'exit 143' HUP INT TERM
"$(dirname "$0")/../../scripts/wine-prefix.sh" "$WINEPREFIX" "$locales"
while IFS= read -r name; do unset "$name"; done < <(compgen -e | grep '^VOMICAM_' || true)
export WINEDEBUG=-all,err+all LOCPATH=$locales LC_ALL=zh_CN.UTF-8
wine "$@"
