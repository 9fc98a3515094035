#!/usr/bin/env bash
# Times Scanner::measure against `du -s` on a generated tree, with a warm cache.
# Usage: bench/measure.sh [FILES [FOLDERS [RUNS]]]
# Also BENCH_FILES, BENCH_FOLDERS, BENCH_RUNS, BENCH_SEED, and BENCH_OUT (where trees are kept,
# default bench/out; e.g. BENCH_OUT=$TMPDIR).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

files=${1:-${BENCH_FILES:-200000}}
folders=${2:-${BENCH_FOLDERS:-3000}}
runs=${3:-${BENCH_RUNS:-7}}
seed=${BENCH_SEED:-1}

bench_build
tree=$(bench_tree "$files" "$folders" "$seed")
echo "tree:     $tree ($files files in $folders folders)"
"$bench_bin/vastrel-bench-measure" --runs "$runs" "$tree"
