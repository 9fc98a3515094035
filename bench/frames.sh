#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window while it scans a large home and after: the gaps between frames during the scan
# (p50, p95, max; the goal is none above 50 ms), then REST quiet seconds (default 60) with the CPU
# it takes in % of one core, the frames it draws (goal: none) and its resident memory; and the
# time from process start to the first drawn frame with what that frame says. Each line carries
# the load average, as a loaded machine stretches every figure. Runs the view harness under Xvfb
# (software rendering) on a generated Linux-shaped home of FILES small files (default 300000).
# At rest the memory reading moves by a few kilobytes (its text stays): a quiet machine, the same
# on every run; BENCH_REAL_MEMORY=1 takes the machine's own reading instead.
# Usage: bench/frames.sh [FILES [RUNS [REST]]]   BENCH_OUT: where the home is kept (default bench/out)
set -euo pipefail
cd "$(dirname "$0")/.."

files=${1:-300000}
runs=${2:-3}
rest=${3:-60}
./scripts/install-packages.sh xvfb xauth
cmake -S . -B build/bench-ui -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-ui --target vastrel-studio-harness >/dev/null
harness=build/bench-ui/tests/ui/vastrel-studio-harness

home="${BENCH_OUT:-bench/out}/home-$files"
if [ ! -d "$home" ]; then
  echo "generating $home ($files files)" >&2
  "$harness" --generate "$files" "$home.part" && mv "$home.part" "$home"
fi

xvfb() { xvfb-run -a -s '-screen 0 1280x900x24' "$@" 2> >(grep -v XDG_RUNTIME_DIR >&2); }
load() { echo "load $(cut -d' ' -f1-3 /proc/loadavg)"; }
for run in $(seq "$runs"); do
  echo "run $run ($(load)):"
  xvfb "$harness" --frames --rest "$rest" ${BENCH_REAL_MEMORY:+--real-memory} --home "$home" | sed 's/^/  /'
done
for run in $(seq "$runs"); do
  echo "start $run ($(load)): $(xvfb "$harness" --startup --home "$home")"
done
