#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each one
# for SECONDS (default 60) over a scratch copy of its seed corpus in tests/fuzz/corpus, so the run adds
# nothing to the repository. Prints what each target ran; exits non-zero when any of them crashed, and
# keeps the crashing input in build/fuzz/crashes.
# The targets run side by side, as many at once as there are cores. With --build-only it only builds them.
# Usage: bench/fuzz.sh [SECONDS | --build-only]
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build_only=false
[ "$seconds" = --build-only ] && build_only=true
build=build/fuzz
targets=(admin_result build_names keep_file meminfo mount_table process_status simulator_json snapshot_listing tool_listing valid_utf8)

./scripts/install-packages.sh clang libclang-rt-14-dev || exit 1
echo "building the fuzz targets in $build" >&2
# The flags fuzzing is usually built with: fast enough to run, and line numbers in every report.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DVASTREL_FUZZ=ON -DVASTREL_TESTS=OFF >/dev/null || exit 1
log=$(cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/%/_fuzz}" 2>&1) ||
  { echo "$log" | tail -40 >&2; exit 1; }
$build_only && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/crashes"
# One target: runs it and writes its line (and on a crash, the report's gist) to $work/NAME.report.
fuzz_one() {
  local name=$1 seeds dict=() result runs took inputs
  rm -f "$build/crashes/$name-"*
  cp -r "tests/fuzz/corpus/$name" "$work/$name"
  seeds=$(ls "$work/$name" | wc -l)
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/crashes/$name-" "$work/$name" >"$work/$name.log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/$name.log")
  inputs=$(ls "$work/$name" | wc -l)
  if [ "$result" -eq 0 ]; then
    echo "$name: ${runs:-?} runs in ${took:-?} s, corpus $seeds -> $inputs inputs: ok" >"$work/$name.report"
  else
    { echo "$name: FAILED (exit $result) after ${runs:-?} runs; the input is kept as $build/crashes/$name-*"
      grep -E 'ERROR|invariant broken|runtime error|SUMMARY|^ +#[0-9]+ ' "$work/$name.log" | head -25
    } >"$work/$name.report"
  fi
  rm -rf "${work:?}/$name"
}

cores=$(nproc 2>/dev/null || echo 2)
running=0
for name in "${targets[@]}"; do
  fuzz_one "$name" &
  if ((++running >= cores)); then
    wait -n
    running=$((running - 1))
  fi
done
wait
status=0
for name in "${targets[@]}"; do
  cat "$work/$name.report"
  grep -q ': FAILED' "$work/$name.report" && status=1
done
exit $status
