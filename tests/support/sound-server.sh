#!/usr/bin/env bash
# sound-server.sh serve <folder>                     a PulseAudio server of a test's own, its
#                                                    socket <folder>/native; prints "ready" once it
#                                                    answers, and ends it at once (as a crash
#                                                    would) on TERM
# sound-server.sh tone <folder> <sink> <hz> <seconds>  plays a tone into a sink of that server;
#                                                    prints "playing" once the server plays it
# sound-server.sh default <folder> sink|source <name>  makes it the server's default output or input
# sound-server.sh level <file> <hz> <from> <seconds>   prints the level (dB RMS; -200: none) of the
#                                                    band around <hz> in that stretch of a file
#
# The server has a null sink "speakers", the default output, whose monitor is what the player
# hears, and a null sink "micwire" whose monitor is remapped as the source "mic", the default
# input; and a headset, not the default: a null sink "headset" whose monitor is remapped as the
# source "headsetmic". Clients never start a server of their own (<folder>/client.conf). Linux programs, so the
# Windows tests run them through the peer broker.
set -uo pipefail
command=$1
shift

pulse_environment() {  # folder
  export PULSE_SERVER=unix:$1/native PULSE_CLIENTCONFIG=$1/client.conf
  export PULSE_RUNTIME_PATH=$1/runtime PULSE_STATE_PATH=$1/state
}

case $command in
  serve)
    folder=$1
    mkdir -p "$folder/runtime" "$folder/state"
    chmod 700 "$folder/runtime"
    cat >"$folder/server.pa" <<PA
load-module module-native-protocol-unix socket=$folder/native auth-anonymous=1
load-module module-null-sink sink_name=speakers
load-module module-null-sink sink_name=micwire
load-module module-remap-source master=micwire.monitor source_name=mic
load-module module-null-sink sink_name=headset
load-module module-remap-source master=headset.monitor source_name=headsetmic
set-default-sink speakers
set-default-source mic
PA
    [[ -f $folder/client.conf ]] || echo "autospawn = no" >"$folder/client.conf"
    pulse_environment "$folder"
    pulseaudio -n -F "$folder/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
      --disallow-exit >>"$folder/server.log" 2>&1 &
    server=$!
    trap 'kill -KILL $server 2>/dev/null; wait $server 2>/dev/null; exit 0' TERM INT
    for _ in $(seq 200); do
      if pactl info >/dev/null 2>&1; then
        echo ready
        break
      fi
      kill -0 $server 2>/dev/null || { echo "the sound server ended: see $folder/server.log"; exit 1; }
      sleep 0.1
    done
    wait $server
    ;;
  tone)
    pulse_environment "$1"
    ffmpeg -nostdin -loglevel error -re -f lavfi -i "sine=frequency=$3:sample_rate=48000:duration=$4" \
      -f pulse -device "$2" -stream_name "tone $3" tone >>"$1/tones.log" 2>&1 &
    player=$!
    trap 'kill $player 2>/dev/null; wait $player; exit 0' TERM INT
    for _ in $(seq 400); do
      if pactl list sink-inputs 2>/dev/null | grep -q "tone $3"; then
        echo playing
        break
      fi
      kill -0 $player 2>/dev/null || break
      sleep 0.05
    done
    wait $player
    ;;
  default)
    pulse_environment "$1"
    pactl "set-default-$2" "$3" && echo done
    ;;
  level)
    level=$(ffmpeg -hide_banner -nostdin -ss "$3" -t "$4" -i "$1" -vn \
      -af "bandpass=f=$2:width_type=h:w=40,astats" -f null - 2>&1 |
      sed -n 's/.*RMS level dB: \([-0-9.inf]*\).*/\1/p' | tail -1)
    [[ -z $level || $level == -inf ]] && level=-200
    echo "$level"
    ;;
  *)
    echo "sound-server.sh: no command $command" >&2
    exit 2
    ;;
esac
