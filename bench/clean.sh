#!/usr/bin/env bash
# Times Scanner::deleteAll against `rm -rf` on copies of one generated tree.
# Usage: bench/clean.sh [FILES [FOLDERS [RUNS]]]
# Also BENCH_FILES, BENCH_FOLDERS, BENCH_RUNS, BENCH_SEED, and BENCH_OUT (where trees are kept,
# default bench/out; the copies are made next to the tree, on the same file system).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

files=${1:-${BENCH_FILES:-100000}}
folders=${2:-${BENCH_FOLDERS:-2000}}
runs=${3:-${BENCH_RUNS:-5}}
seed=${BENCH_SEED:-1}

bench_build
tree=$(bench_tree "$files" "$folders" "$seed")
work="$(dirname "$tree")/clean-work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
echo "tree:     $tree ($files files in $folders folders), copied before every run"
"$bench_bin/vastrel-bench-clean" --runs "$runs" "$tree" "$work"
