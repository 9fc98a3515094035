#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Scanner::measure, walked by one walker and by the shared walkers, against `du -s` and (when
# installed) `ncdu` and `gdu` on a generated tree; medians, entries per second and ratios.
# Usage: bench/measure.sh [FILES [FOLDERS [RUNS]]]   (default 1000000 files in FILES/50 folders)
#        bench/measure.sh chain [DEPTH [RUNS]]       (a chain of folders, default 5000 levels deep)
# FOLDERS 0 puts every file in one folder. Also BENCH_RUNS, BENCH_SEED, BENCH_LINKS (that percent of
# the files are second hard links), BENCH_COLD=1 (drop the caches before every run; root only), BENCH_OUT (where trees are kept, default bench/out; e.g.
# /tmp or /dev/shm; a 1 000 000-file tree takes about 5 GB), BENCH_BUILD (see common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

if [ "${1:-}" = chain ]; then
  files=chain
  folders=${2:-5000}
  runs=${3:-${BENCH_RUNS:-5}}
else
  files=${1:-${BENCH_FILES:-1000000}}
  folders=${2:-${BENCH_FOLDERS:-$((files / 50))}}
  runs=${3:-${BENCH_RUNS:-5}}
fi
seed=${BENCH_SEED:-1}

bench_build
tree=$(bench_tree "$files" "$folders" "$seed")
[ "$files" = chain ] && echo "tree:     $tree (a chain $folders folders deep)" || echo "tree:     $tree ($files files in $folders folders)"
"$bench_bin/vastrel-bench-measure" --runs "$runs" ${BENCH_COLD:+--cold} "$tree"
