#!/usr/bin/env bash
# Makes the wine prefix given once (headless: the null display driver, no Mono or Gecko
# prompts) and keeps one wineserver with wine's services running for it, so each test case
# starts in a fraction of a second. The server and services are started with nothing of the
# caller's open: a service that held a test's output would keep CTest waiting. Safe to run from
# many test cases at once.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock" </dev/null >/dev/null 2>&1
flock 9
if [[ ! -f $prefix/.made ]]; then
  rm -rf "$prefix"
  wineboot -i
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  wineserver -w
  touch "$prefix/.made"
fi
# A running server refuses a second one; a new one starts the services at once.
if wineserver -p 9>&-; then
  wineboot 9>&-
fi
