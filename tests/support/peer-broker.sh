#!/usr/bin/env bash
# peer-broker.sh start <spool> <program>...   starts the broker in the background; returns once
#                                             it serves
# peer-broker.sh stop <spool>                 stops it and every peer it started
#
# The Windows tests run under wine, which can start a Linux program but can neither wait for it
# nor stop it. The peers they talk to (the stand-in service, the object store) are Linux
# programs, so this broker starts and stops them on their behalf, through files in <spool>:
#   <id>.start    written by a test: the program and its arguments, each ended by a NUL. Only a
#                 program named when the broker started is run.
#   <id>.pid      the peer runs (its process number); <id>.failed says why it does not
#   <id>.out      the peer's standard output, <id>.err its standard error
#   <id>.stop     written by a test: stop the peer (SIGTERM, SIGKILL after 5 s); <id>.stopped
#                 answers once it has ended
set -euo pipefail
command=$1 spool=$2
shift 2

stop_peer() {  # pid
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 250); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.02
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

serve() {
  local -A peers=()
  local -a allowed=("$@") argv
  local request id program known
  shopt -s nullglob
  trap 'for p in "${peers[@]}"; do stop_peer "$p"; done; exit 0' TERM INT
  while :; do
    for request in "$spool"/*.start; do
      id=${request%.start}
      mv "$request" "$id.taken" || continue
      mapfile -d '' -t argv <"$id.taken"
      program=${argv[0]:-}
      known=no
      for p in "${allowed[@]}"; do [[ $program == "$p" ]] && known=yes; done
      if [[ $known == no ]]; then
        echo "not a peer program: $program" >"$id.failed"
        continue
      fi
      "${argv[@]}" >"$id.out" 2>"$id.err" </dev/null &
      peers[$id]=$!
      echo "$!" >"$id.pid.new"
      mv "$id.pid.new" "$id.pid"
    done
    for request in "$spool"/*.stop; do
      id=${request%.stop}
      rm -f "$request"
      if [[ -n ${peers[$id]:-} ]]; then
        stop_peer "${peers[$id]}"
        unset "peers[$id]"
      fi
      touch "$id.stopped"
    done
    sleep 0.01
  done
}

case $command in
start)
  "$0" stop "$spool"
  rm -rf "$spool"
  mkdir -p "$spool"
  # In a session of its own, with nothing of CTest's open, so the setup test ends at once.
  setsid "$0" serve "$spool" "$@" </dev/null >"$spool/broker.log" 2>&1 &
  echo "$!" >"$spool/broker.pid"
  ;;
serve)
  serve "$@"
  ;;
stop)
  if [[ -f $spool/broker.pid ]]; then
    broker=$(cat "$spool/broker.pid")
    kill -TERM "$broker" 2>/dev/null || true
    for _ in $(seq 500); do
      kill -0 "$broker" 2>/dev/null || break
      sleep 0.02
    done
    rm -f "$spool/broker.pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop <spool> [program...]" >&2
  exit 2
  ;;
esac
