#!/usr/bin/env bash
# The window while it scans a large home: the longest gap between frames during the scan (the
# goal is none above 50 ms), and the time from process start to the first drawn frame. Runs the
# view harness under Xvfb on a generated home of FILES small files (default 300000).
# Usage: bench/frames.sh [FILES [RUNS]]   BENCH_OUT: where the home is kept (default bench/out)
set -euo pipefail
cd "$(dirname "$0")/.."

files=${1:-300000}
runs=${2:-3}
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
for run in $(seq "$runs"); do
  echo "run $run: $(xvfb "$harness" --frames --home "$home")"
done
for run in $(seq "$runs"); do
  echo "start $run: $(xvfb "$harness" --startup --home "$home")"
done
