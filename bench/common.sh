# Shared by the benchmark scripts, which source it from the repository root.

bench_bin=build/bench/bench

# Builds the benchmark programs in Release, showing the compiler's output only on failure.
bench_build() {
  ./scripts/install-packages.sh
  echo "building $bench_bin" >&2
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASTREL_BENCH=ON -DVASTREL_TESTS=OFF >/dev/null
  local log
  log=$(cmake --build build/bench --target vastrel-make-tree vastrel-bench-measure vastrel-bench-clean 2>&1) || { echo "$log" >&2; return 1; }
}

# bench_make_tree DIR FILES FOLDERS SEED: a fresh tree at DIR, which must not exist.
bench_make_tree() {
  "$bench_bin/vastrel-make-tree" "$@" >&2
}

# bench_tree FILES FOLDERS SEED: prints the path of a generated tree of those parameters,
# reusing one left by an earlier run. Built under a temporary name so an interrupted run is never reused.
bench_tree() {
  local dir="${BENCH_OUT:-bench/out}/tree-$1-$2-$3"
  if [ ! -d "$dir" ]; then
    mkdir -p "$(dirname "$dir")"
    rm -rf "$dir.partial"
    echo "generating $dir" >&2
    bench_make_tree "$dir.partial" "$1" "$2" "$3"
    mv "$dir.partial" "$dir"
  fi
  echo "$dir"
}
