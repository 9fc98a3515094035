#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Scanner::deleteAll, `vastrel clean` of the category holding the tree (~/.cache, shown in a
# mount namespace of its own; root only) and `rm -rf` on copies of one generated tree, on disk
# (BENCH_OUT) and in memory (BENCH_SHM, default /dev/shm/vastrel-bench; "none" to skip).
# Usage: bench/clean.sh [FILES [FOLDERS [RUNS]]]   (default 300000 files in FILES/50 folders)
# Also BENCH_SEED, BENCH_OUT (where trees are kept, default bench/out; the copies are made next to
# the tree, on the same file system), BENCH_BUILD (see common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

files=${1:-${BENCH_FILES:-300000}}
folders=${2:-${BENCH_FOLDERS:-$((files / 50))}}
runs=${3:-${BENCH_RUNS:-5}}
seed=${BENCH_SEED:-1}
shm=${BENCH_SHM:-/dev/shm/vastrel-bench}

bench_build
cli=()
[ "$(id -u)" -eq 0 ] && cli=(--cli "$bench_dir/src/cli/vastrel")
places=("${BENCH_OUT:-bench/out}")
[ "$shm" != none ] && [ -d "$(dirname "$shm")" ] && places+=("$shm")
works=()
trap 'rm -rf "${works[@]}"' EXIT
for place in "${places[@]}"; do
  tree=$(bench_tree "$files" "$folders" "$seed" "$place")
  work="$place/clean-work"
  works+=("$work")
  mkdir -p "$work"
  bench_free_space "$work" $((files * 6000))
  echo "tree:     $tree ($files files in $folders folders), copied before every run"
  "$bench_bin/vastrel-bench-clean" --runs "$runs" "${cli[@]}" "$tree" "$work"
done
