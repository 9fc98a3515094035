# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts, which source it from the repository root.

bench_dir=${BENCH_BUILD:-build/bench}  # e.g. BENCH_BUILD=build/mine to keep a build of one's own
bench_bin=$bench_dir/bench

# Builds the benchmark programs and the command-line tool in Release, showing the compiler's output only on failure.
bench_build() {
  ./scripts/install-packages.sh
  echo "building $bench_bin" >&2
  cmake -S . -B "$bench_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASTREL_BENCH=ON -DVASTREL_TESTS=OFF >/dev/null
  local log
  log=$(cmake --build "$bench_dir" -j "$(nproc)" --target vastrel-make-tree vastrel-bench-measure vastrel-bench-clean vastrel 2>&1) ||
    { echo "$log" >&2; return 1; }
}

# bench_make_tree DIR FILES FOLDERS SEED: a fresh tree at DIR, which must not exist.
bench_make_tree() {
  "$bench_bin/vastrel-make-tree" "$@" >&2
}

# bench_tree FILES FOLDERS SEED [OUT]: prints the path of a generated tree of those parameters, in
# OUT (default BENCH_OUT, else bench/out), reusing one left by an earlier run. FILES "chain" makes
# a chain FOLDERS levels deep instead, with a file at every level. BENCH_LINKS=PERCENT makes that
# share of the files second hard links. Built under a temporary name so an interrupted run is never reused.
bench_tree() {
  local links=${BENCH_LINKS:-0}
  local dir="${4:-${BENCH_OUT:-bench/out}}/tree-$1-$2-$3"
  [ "$links" -gt 0 ] && dir="$dir-links$links"
  if [ ! -d "$dir" ]; then
    mkdir -p "$(dirname "$dir")"
    rm -rf "$dir.partial"
    echo "generating $dir" >&2
    [ "$1" = chain ] || bench_free_space "$(dirname "$dir")" $(($1 * 6000))
    if [ "$1" = chain ]; then
      bench_make_tree --chain "$dir.partial" "$2"
    else
      bench_make_tree --links "$links" "$dir.partial" "$1" "$2" "$3"
    fi
    mv "$dir.partial" "$dir"
  fi
  echo "$dir"
}

# bench_free_space DIR BYTES: fails with a message when DIR's file system has less room than that.
bench_free_space() {
  mkdir -p "$1"
  local free
  free=$(df --output=avail -B1 "$1" | tail -1)
  [ "$free" -ge "$2" ] || { echo "$1 has $((free >> 20)) MB free, $(($2 >> 20)) MB needed" >&2; return 1; }
}
