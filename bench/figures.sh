#!/usr/bin/env bash
# Every figure of Vomicam beside its yardstick, measured side by side in one run on this
# machine, printed as a ratio (ours / yardstick). A figure whose benchmark is not in the build
# prints "not available"; one whose benchmark fails prints "failed" and the run goes on.
#
#   bench/figures.sh [build folder]        default: build (the default preset's folder)
#
# Environment: FIGURES_WINDOWS the Windows build folder whose profile and platform figures are
# taken under wine beside the Linux ones (default build-windows); FIGURES_POOL_ROUNDS (default 1) rounds of
# the pool against everything at once;
# FIGURES_ONLY a regular expression of figure groups to run (profile, windows, service, launcher,
# extraction, pool, upload, app).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
only=${FIGURES_ONLY:-.}
logs=$build/figures
mkdir -p "$logs"
command -v jq >/dev/null || { echo "figures.sh needs jq (apt-get install jq)" >&2; exit 1; }

targets=$(cmake --build "$build" --target help 2>/dev/null | sed -n 's/^\([A-Za-z0-9_.-]*\):.*/\1/p')
has_target() { grep -qx "$1" <<<"$targets"; }

cores=$(nproc)
memory=$(awk '/^MemTotal:/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
printf 'Vomicam figures, %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
printf 'machine: %s cores, %s memory, %s, load %s at start\n\n' "$cores" "$memory" "${cpu:-unknown CPU}" \
  "$(cut -d' ' -f1 /proc/loadavg)"
printf '%-52s %14s %14s %8s  %s\n' figure ours yardstick ratio note
printf '%-52s %14s %14s %8s  %s\n' ------ ---- --------- ----- ----

row() {  # name ours yardstick ratio note
  printf '%-52s %14s %14s %8s  %s\n' "$1" "$2" "$3" "$4" "$5"
}
absent() { row "$1" - - - "not available ($2)"; }

# Builds and runs a Google Benchmark program; its JSON lands in $logs/<target>.json.
# Non-zero when the target is missing or the run fails.
run_benchmark() {
  local target=$1
  shift
  has_target "$target" || return 1
  cmake --build "$build" --target "$target" >"$logs/$target.build.log" 2>&1 || return 2
  local program
  program=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -1)
  [[ -n $program ]] || return 1
  "$program" --benchmark_out="$logs/$target.json" --benchmark_out_format=json "$@" >"$logs/$target.log" 2>&1 ||
    return 2
}

# Builds and runs a plain program under bench/; its output lands in $logs/<log>.log (the
# target's name unless given).
run_program() {
  run_program_logged "$1" "$@"
}
run_program_logged() {
  local log_name=$1 target=$2
  shift 2
  has_target "$target" || return 1
  cmake --build "$build" --target "$target" >"$logs/$target.build.log" 2>&1 || return 2
  local program
  program=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -1)
  [[ -n $program ]] || return 1
  "$program" "$@" >"$logs/$log_name.log" 2>&1 || return 2
}

why() { [[ $1 == 1 ]] && echo "its benchmark is not in this build" || echo "failed, see $logs"; }

# A value of a benchmark's JSON: field of the run whose name is given, in the unit given
# (ns, us, ms, s) for times.
json_time() {  # target name unit
  jq -r --arg n "$2" --arg u "$3" '
    def scale(u): {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[u];
    [.benchmarks[] | select((.name == $n or (.name | startswith($n + "/"))) and (.run_type // "iteration") == "iteration")][0]
    | if . == null then "" else (.real_time * scale(.time_unit) / scale($u)) end' "$logs/$1.json"
}
json_field() {  # target name field
  jq -r --arg n "$2" --arg f "$3" '
    [.benchmarks[] | select((.name == $n or (.name | startswith($n + "/"))) and (.run_type // "iteration") == "iteration")][0]
    | if . == null or .[$f] == null then "" else .[$f] end' "$logs/$1.json"
}
ratio() {  # ours yardstick [decimals]
  awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.*f", d, a / b }'
}
fmt() { awk -v v="$1" -v d="${2:-2}" -v u="${3:-}" 'BEGIN { if (v == "") print "-"; else printf "%.*f %s", d, v, u }'; }

# The profile's figures of one build: its program prints "name microseconds operations" lines.
profile_rows() {  # log label
  local log=$1 label=$2 key file write
  key=$(awk '$1 == "ReadOneKey" { print $2 }' "$log")
  file=$(awk '$1 == "ReadFileFloor" { print $2 }' "$log")
  write=$(awk '$1 == "WriteOneKey" { print $2 }' "$log")
  row "profile$label: one key read / reading the file" "$(fmt "$key" 1 us)" "$(fmt "$file" 1 us)" \
    "$(ratio "$key" "$file")" "300-line profile, file read into memory"
  row "profile$label: one key written / reading the file" "$(fmt "$write" 1 us)" "$(fmt "$file" 1 us)" \
    "$(ratio "$write" "$file")" "locked, flushed and renamed"
}

if [[ profile =~ $only ]]; then
  if run_program profile_bench; then
    profile_rows "$logs/profile_bench.log" ""
  else
    absent "profile: one key read / reading the file" "$(why $?)"
  fi
  # The same program of the Windows build, under wine through that build's test launcher.
  windows_build=${FIGURES_WINDOWS:-build-windows}
  if [[ -x $windows_build/run-test.sh ]] &&
    cmake --build "$windows_build" --target profile_bench >"$logs/profile_bench.windows.build.log" 2>&1; then
    if "$windows_build/run-test.sh" "$windows_build/bench/profile/profile_bench.exe" \
      >"$logs/profile_bench.windows.log" 2>&1; then
      profile_rows "$logs/profile_bench.windows.log" " on Windows (wine)"
    else
      absent "profile on Windows (wine)" "failed, see $logs"
    fi
  else
    absent "profile on Windows (wine)" "no Windows build with its benchmark in $windows_build"
  fi
fi

# What crosses to other programs, by one program on both platforms: the Windows build under wine
# beside the Linux build. Its lines are "figure median M ms p99 P ms worst W ms n N [note]".
if [[ windows =~ $only ]]; then
  median_of() { awk -v f="$2" 'index($0, f " ") == 1 { for (i = 1; i < NF; i++) if ($i == "median") print $(i + 1) }' "$1"; }
  worst_of() { awk -v f="$2" 'index($0, f " ") == 1 { for (i = 1; i < NF; i++) if ($i == "worst") print $(i + 1) }' "$1"; }
  windows_build=${FIGURES_WINDOWS:-build-windows}
  linux_log=$logs/platform_bench.log windows_log=$logs/platform_bench.windows.log
  if ! VOMICAM_SOURCE_DIR=$PWD VOMICAM_BUILD_DIR=$(realpath "$build") run_program platform_bench; then
    absent "Windows (wine) / Linux" "the Linux figures: $(why $?)"
  elif ! [[ -x $windows_build/run-test.sh ]] ||
    ! cmake --build "$windows_build" --target platform_bench vomicam-jobs >"$logs/platform_bench.windows.build.log" 2>&1; then
    absent "Windows (wine) / Linux" "no Windows build with its benchmark in $windows_build"
  else
    # The store runs on the Linux side, started by the peer broker the Windows tests use.
    broker=tests/support/peer-broker.sh spool=$windows_build/peers
    "$broker" start "$spool" "$build/outside/service/service-standin" "$build/tests/support/raw-peer" node
    "$windows_build/run-test.sh" "$windows_build/bench/platform/platform_bench.exe" >"$windows_log" 2>&1
    ran=$?
    "$broker" stop "$spool"
    if [[ $ran != 0 ]]; then
      absent "Windows (wine) / Linux" "failed, see $logs"
    else
      for figure in extraction put "round trip"; do
        case $figure in
          extraction) name="ExtractClips UI thread, 99 marks, 256 MB" ;;
          put) name="20 MB put to the store on loopback" ;;
          *) name="window message round trip" ;;
        esac
        w=$(median_of "$windows_log" "$figure") l=$(median_of "$linux_log" "$figure")
        row "wine / Linux: $name" "$(fmt "$w" 3 ms)" "$(fmt "$l" 3 ms)" "$(ratio "$w" "$l")" \
          "medians; worst $(fmt "$(worst_of "$windows_log" "$figure")" 1 ms) / $(fmt "$(worst_of "$linux_log" "$figure")" 1 ms)"
      done
    fi
  fi
fi

# KESTROUI.exe under wine against an empty dialog on the same layer: start-up and idle memory.
if [[ windows =~ $only ]]; then
  windows_build=${FIGURES_WINDOWS:-build-windows}
  app_log=$logs/bench_app.windows.log
  if ! [[ -x $windows_build/run-test.sh ]] ||
    ! cmake --build "$windows_build" --target bench_app >"$logs/bench_app.windows.build.log" 2>&1; then
    absent "KESTROUI.exe on Windows (wine)" "no Windows build with its benchmark in $windows_build"
  elif ! "$windows_build/run-test.sh" "$windows_build/bench/app/windows/bench_app.exe" >"$app_log" 2>&1; then
    absent "KESTROUI.exe on Windows (wine)" "failed, see $logs"
  else
    read -r start_ours start_empty start_ratio < <(awk '/^start-up/ { print $(NF-7), $(NF-3), $NF }' "$app_log")
    read -r memory_ours memory_empty memory_ratio < <(awk '/^working set/ { print $(NF-7), $(NF-3), $NF }' "$app_log")
    row "wine: start-up of KESTROUI.exe to its window shown" "$start_ours ms" "$start_empty ms" "$start_ratio" \
      "empty dialog on the same layer; median of 5; goal <= 1.3"
    row "wine: working set after 3 s idle" "$memory_ours MB" "$memory_empty MB" "$memory_ratio" \
      "empty dialog on the same layer; goal <= 1.3"
  fi
fi

if [[ service =~ $only ]]; then
  if run_benchmark service_bench; then
    ours=$(json_time service_bench "Md5Ours/1048576" us)
    theirs=$(json_time service_bench "Md5OpenSsl/1048576" us)
    row "MD5 of 1 MiB: ours / OpenSSL" "$(fmt "$ours" 0 us)" "$(fmt "$theirs" 0 us)" \
      "$(fmt "$(json_field service_bench Md5OursOverOpenSsl time_ratio)" 2)" "alternating in one loop"
    round=$(json_time service_bench LoginRoundTrip ms)
    exchange=$(json_time service_bench LoginExchangeOnly ms)
    row "login: whole round trip / the exchange alone" "$(fmt "$round" 2 ms)" "$(fmt "$exchange" 2 ms)" \
      "$(ratio "$round" "$exchange")" "stand-in service on loopback"
  else
    absent "MD5 and login" "$(why $?)"
  fi
fi

if [[ launcher =~ $only ]]; then
  if run_benchmark bench_launcher; then
    names=$(jq -r '.benchmarks[] | select((.run_type // "iteration") == "iteration") | .name' "$logs/bench_launcher.json")
    for vectors in 1 198; do
      light=$(grep -E "heldMB:0/vectors:$vectors(/|$)" <<<"$names" | head -1)
      heavy=$(grep -E "heldMB:256/vectors:$vectors(/|$)" <<<"$names" | head -1)
      if [[ -z $light || -z $heavy ]]; then
        absent "launch of $vectors: UI thread held" "no such case in bench_launcher"
        continue
      fi
      a=$(json_time bench_launcher "$heavy" ms)
      b=$(json_time bench_launcher "$light" ms)
      row "launch of a batch of $vectors: held, 256 MB / 0 MB" "$(fmt "$a" 2 ms)" "$(fmt "$b" 2 ms)" "$(ratio "$a" "$b")" \
        "UI thread held by the caller's memory"
    done
  else
    absent "launch: UI thread held" "$(why $?)"
  fi
fi

if [[ extraction =~ $only ]]; then
  if run_benchmark recording_bench; then
    names=$(jq -r '.benchmarks[] | select((.run_type // "iteration") == "iteration") | .name' "$logs/recording_bench.json")
    for marks in 20 99; do
      light=$(grep -E "marks:$marks/heldMB:0(/|$)" <<<"$names" | head -1)
      heavy=$(grep -E "marks:$marks/heldMB:256(/|$)" <<<"$names" | head -1)
      if [[ -z $light || -z $heavy ]]; then
        absent "extraction, $marks marks: UI thread held" "no such case in recording_bench"
        continue
      fi
      a=$(json_time recording_bench "$heavy" ms)
      b=$(json_time recording_bench "$light" ms)
      row "extraction, $marks marks: UI thread held, 256 MB / 0 MB" "$(fmt "$a" 2 ms)" "$(fmt "$b" 2 ms)" \
        "$(ratio "$a" "$b")" "worst $(fmt "$(json_field recording_bench "$heavy" worst_ms)" 2 ms) at 256 MB"
    done
  else
    absent "extraction: UI thread held" "$(why $?)"
  fi
fi

# Lines of pool_bench: "round bound wall_s peak_MB cpu_s load files"; prints the machine's
# bound, then the best wall of that bound and its peak, then the same for bound 0.
pool_best() {
  awk '
    /^machine bound/ { machine = $3; gsub(/[^0-9]/, "", machine) }
    $1 ~ /^[0-9]+$/ && NF == 7 {
      if (!($2 in wall) || $3 < wall[$2]) { wall[$2] = $3; peak[$2] = $4 }
    }
    END { print machine, wall[machine], peak[machine], wall[0], peak[0] }' "$1"
}

if [[ pool =~ $only ]]; then
  rounds=${FIGURES_POOL_ROUNDS:-1}
  if run_program pool_bench "$rounds"; then
    read -r pool_bound pool_wall pool_peak all_wall all_peak < <(pool_best "$logs/pool_bench.log")
    row "extraction, 20 marks: wall, pool / all at once" "$(fmt "$pool_wall" 1 s)" "$(fmt "$all_wall" 1 s)" \
      "$(ratio "$pool_wall" "$all_wall")" "pool of $pool_bound; real ffmpeg, 120 s 720p"
    row "extraction, 20 marks: peak memory, pool / all at once" "$(fmt "$pool_peak" 0 MB)" "$(fmt "$all_peak" 0 MB)" \
      "$(ratio "$pool_peak" "$all_peak")" "summed resident memory of every ffmpeg"
    # Everything at once for 99 marks is run only where the machine can hold it: the 20-mark
    # peak, scaled, against the memory available now.
    need=$(awk -v p="$all_peak" 'BEGIN { printf "%.0f", p * 99 / 20 }')
    available=$(awk '/^MemAvailable:/ { printf "%.0f", $2 / 1024 }' /proc/meminfo)
    if ((need < available * 8 / 10)); then bounds="$pool_bound 0"; else bounds=$pool_bound; fi
    # shellcheck disable=SC2086
    if run_program_logged pool_bench_99 pool_bench --marks 99 "$rounds" $bounds; then
      read -r _ wall99 peak99 all_wall99 all_peak99 < <(pool_best "$logs/pool_bench_99.log")
      if [[ -n $all_wall99 ]]; then
        row "extraction, 99 marks: wall, pool / all at once" "$(fmt "$wall99" 1 s)" "$(fmt "$all_wall99" 1 s)" \
          "$(ratio "$wall99" "$all_wall99")" "pool of $pool_bound"
        row "extraction, 99 marks: peak memory, pool / all at once" "$(fmt "$peak99" 0 MB)" \
          "$(fmt "$all_peak99" 0 MB)" "$(ratio "$peak99" "$all_peak99")" "summed resident memory of every ffmpeg"
      else
        note="all at once not run: it would need about $need MB, $available MB available"
        row "extraction, 99 marks: wall, pool / all at once" "$(fmt "$wall99" 1 s)" - - "$note"
        row "extraction, 99 marks: peak memory, pool / 20 marks" "$(fmt "$peak99" 0 MB)" "$(fmt "$pool_peak" 0 MB)" \
          "$(ratio "$peak99" "$pool_peak")" "the pool's bound holds whatever the marks"
      fi
    else
      absent "extraction, 99 marks: wall and peak memory" "$(why $?)"
    fi
  else
    absent "extraction: wall and peak memory, pool / all at once" "$(why $?)"
  fi
fi

if [[ upload =~ $only ]]; then
  if run_benchmark objectstore_bench --benchmark_filter='PutOurClient|PutCurlProgram|PutOursOverCurl'; then
    ours=$(json_field objectstore_bench PutOurClient bytes_per_second)
    curl=$(json_field objectstore_bench PutCurlProgram bytes_per_second)
    mb() { awk -v v="$1" 'BEGIN { if (v == "") print ""; else printf "%.1f", v / 1048576 }'; }
    row "upload of 20 MB: throughput, ours / curl" "$(fmt "$(mb "$ours")" 1 MiB/s)" "$(fmt "$(mb "$curl")" 1 MiB/s)" \
      "$(fmt "$(json_field objectstore_bench PutOursOverCurl throughput_ratio)" 2)" \
      "ratio from turns alternating in one loop"
  else
    absent "upload: throughput, ours / curl" "$(why $?)"
  fi
fi

if [[ app =~ $only ]]; then
  if run_program bench_app; then
    log=$logs/bench_app.log
    read -r a b r < <(sed -n 's/^start-up.*program \([0-9.]*\) ms, .* \([0-9.]*\) ms, ratio \([0-9.]*\).*/\1 \2 \3/p' "$log")
    row "start-up with 10,000 old files / find -delete + dialog" "$(fmt "$a" 0 ms)" "$(fmt "$b" 0 ms)" "${r:--}" \
      "target <= 1.5"
    read -r a b r < <(sed -n 's/^idle memory: program \([0-9.]*\) MiB, empty dialog \([0-9.]*\) MiB, ratio \([0-9.]*\).*/\1 \2 \3/p' "$log")
    row "idle memory / an empty Qt dialog" "$(fmt "$a" 1 MiB)" "$(fmt "$b" 1 MiB)" "${r:--}" "target <= 1.3"
    read -r a b < <(sed -n 's/^idle CPU.*game absent \([0-9.]*\) %, game present \([0-9.]*\) %.*/\1 \2/p' "$log")
    row "idle CPU, game absent / one core" "$(fmt "$a" 3 %)" "100 %" "$(ratio "$a" 100 5)" "target < 0.5 %"
    row "idle CPU, game present / one core" "$(fmt "$b" 3 %)" "100 %" "$(ratio "$b" 100 5)" "target < 0.5 %"
  else
    absent "start-up, idle memory, idle CPU" "$(why $?)"
  fi
fi
