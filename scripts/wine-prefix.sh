#!/usr/bin/env bash
# wine-prefix.sh <prefix> <locales>
# Makes the wine prefix given once (headless: the null display driver, no Mono or Gecko
# prompts) and keeps one wineserver with wine's services running for it, so each test case
# starts in a fraction of a second. The server and services are started with nothing of the
# caller's open: a service that held a test's output would keep CTest waiting; what they say
# goes to <prefix>.log. Safe to run from many test cases at once.
# Wine runs in a Chinese locale, as the players' Windows does (code page 936), compiled into
# <locales> so that the machine needs none installed; callers run wine with LOCPATH=<locales>
# and LC_ALL=zh_CN.UTF-8 too.
set -euo pipefail
prefix=$1 locales=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Only wine's programs run in it (the shell would look for it before it is made).
chinese() { env LOCPATH="$locales" LC_ALL=zh_CN.UTF-8 "$@"; }
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock" </dev/null >>"$prefix.log" 2>&1
flock 9
# Prefixes of their own (a player's fresh machine in a test) share the one compiled locale.
mkdir -p "$locales"
exec 8>"$locales/.lock"
flock 8
if [[ ! -f $locales/zh_CN.UTF-8/LC_CTYPE ]]; then
  # localedef warns (status 1) about the source's own oddities and still writes the locale.
  localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" || [[ -f $locales/zh_CN.UTF-8/LC_CTYPE ]]
  rm -f "$prefix/.made"
fi
exec 8>&-
if [[ ! -f $prefix/.made ]]; then
  rm -rf "$prefix"
  chinese wineboot -i
  chinese wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  chinese wineserver -w
  touch "$prefix/.made"
fi
# A running server refuses a second one; a new one starts the services at once.
if chinese wineserver -p 9>&-; then
  chinese wineboot 9>&-
fi
