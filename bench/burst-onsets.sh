#!/usr/bin/env bash
# burst-onsets.sh FILE   prints where each 1 kHz burst in FILE's sound begins, in seconds: the
# first 1 ms window of the 1 kHz band above -40 dB once the band has stayed below -70 dB for
# 100 ms after the burst before. Needs ffmpeg; for bench/av-sync.sh and bench/sound-drift.sh.
set -uo pipefail
levels=$(mktemp /tmp/vomicam-levels-XXXXXX)
trap 'rm -f "$levels"' EXIT
ffmpeg -hide_banner -nostdin -i "$1" -vn -af \
  "bandpass=f=1000:width_type=h:w=100,asetnsamples=48,astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall.RMS_level:file=$levels" \
  -f null - 2>/dev/null
awk '/pts_time/ { split($0, a, "pts_time:"); t = a[2] + 0 }
     /RMS_level/ { split($0, b, "="); v = (b[2] == "-inf") ? -200 : b[2] + 0;
                   if (!inside && v > -40) { print t; inside = 1; quiet = 0 }
                   else if (inside && v < -70) { if (++quiet > 100) inside = 0 } else quiet = 0 }' "$levels"
