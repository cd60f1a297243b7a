#!/usr/bin/env bash
# Runs every libFuzzer target (built with ASan and UBSan) for a set time each; not part of CI.
# Usage: ./scripts/fuzz.sh [seconds per target, default 600]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
./scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)" --target vomicam_fuzzers

failed=0
while IFS= read -r target; do
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus" build-fuzz/findings
  echo "== $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
      "$corpus" 2>"build-fuzz/$name.log"; then
    grep -E '^stat::number_of_executed_units' "build-fuzz/$name.log" | sed 's/^/   /'
    echo "   no finding"
  else
    failed=1
    echo "   FINDING: see build-fuzz/$name.log and build-fuzz/findings/"
    grep -E 'ERROR|SUMMARY' "build-fuzz/$name.log" | head -5 | sed 's/^/   /'
  fi
done < <(find build-fuzz/fuzz -type f -executable -name '*fuzz*' | sort)
exit "$failed"
