#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds, and runs the whole suite: once plainly, then again
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then the application state's and the walks'
# tests built with ThreadSanitizer; each fuzz target runs briefly before that. Each later build compiles
# while the tests before it run. Exits non-zero on any failure, and ends with the wall time of each phase.
set -uo pipefail
cd "$(dirname "$0")"

# Podman and Go for the tests that build, measure and prune real images and real Go caches; clang
# for the sanitizer build and the fuzz targets.
./scripts/install-packages.sh podman golang-go clang libclang-rt-14-dev || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
# Many tests mostly wait (children, sleeps, event loops), so more run at once than there are cores.
test_jobs=$((jobs * 2))
status=0
begin=$(date +%s)

# The fixtures go on an ext4 file system kept in memory (an image on /dev/shm, mounted through a
# loop device) when this runs as root and there is room: the suite makes and removes hundreds of
# thousands of files, which on a virtual disk is most of its time. ext4, like the disk, so that what
# the tests prove about blocks, links and mounts holds as before; otherwise they use the usual folder.
# A fixed directory hash seed lists folders in the same order on every run.
fixture_image="" fixture_mount=""
release_fixtures() {
  [ -n "$fixture_mount" ] && { umount -l "$fixture_mount" 2>/dev/null; rmdir "$fixture_mount"; }
  [ -n "$fixture_image" ] && rm -f "$fixture_image"
}
shm_free=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ "$(id -u)" -eq 0 ] && [ "${shm_free:-0}" -ge $((6 * 1024 * 1024)) ] && command -v mkfs.ext4 >/dev/null &&
  fixture_image=$(mktemp /dev/shm/vastrel-fixtures.XXXXXX) && fixture_mount=$(mktemp -d); then
  trap release_fixtures EXIT
  if truncate -s 64G "$fixture_image" && mkfs.ext4 -q -F -E hash_seed=da7fb8a8-2498-4399-bdda-879692672c02 "$fixture_image" &&
    mount -o loop,discard "$fixture_image" "$fixture_mount" && chmod 1777 "$fixture_mount"; then
    export TMPDIR="$fixture_mount"
  else
    rmdir "$fixture_mount"; fixture_mount=""
  fi
fi
phase_log=$(mktemp)

took() {  # took PHASE START   (also from a background job)
  printf '%-34s %5d s\n' "$1" $(($(date +%s) - $2)) >>"$phase_log"
}

# Runs a command in the background with its output kept aside: later NAME COMMAND..., then
# settle NAME prints that output if the command failed and returns its status.
declare -A later_pid later_log
later() {
  local name=$1
  shift
  later_log[$name]=$(mktemp)
  "$@" >"${later_log[$name]}" 2>&1 &
  later_pid[$name]=$!
}
settle() {
  local rc=0
  wait "${later_pid[$1]}" || rc=$?
  [ $rc -eq 0 ] || cat "${later_log[$1]}"
  rm -f "${later_log[$1]}"
  return $rc
}

build() {  # build NAME TARGET CMAKE-ARGS...
  local dir="build/$1" target="$2" start rc=0
  start=$(date +%s)
  shift 2
  echo "== $dir" >&2
  if ! { cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs" --target "$target" >/dev/null; }; then
    cmake --build "$dir" --target "$target" 2>&1 | tail -40
    rc=1
  fi
  took "$(basename "$dir"): configure+build" "$start"
  return $rc
}

run_tests() {  # run_tests NAME LABEL   (LABEL "" for every test)
  local start rc costs="build/$1/Testing/Temporary/CTestCostData.txt"
  start=$(date +%s)
  # ctest starts the longest tests first once it knows their times; a fresh build learns them from
  # the committed ones, so the long poles never start last.
  if [ ! -f "$costs" ] && [ -f tests/costs/suite.txt ]; then
    mkdir -p "$(dirname "$costs")" && cp tests/costs/suite.txt "$costs"
  fi
  if [ -z "$2" ]; then
    # The view tests mostly wait on frames and timers, so they run beside the rest rather than in
    # its slots, a few at a time so that their timers keep their margins; their output shows when
    # one fails.
    later "views-$1" ctest --test-dir "build/$1" -j "$jobs" --output-on-failure --timeout 900 -L view
    ctest --test-dir "build/$1" -j "$test_jobs" --output-on-failure --timeout 900 -LE view
    rc=$?
    settle "views-$1" || rc=1
  else
    ctest --test-dir "build/$1" -j "$test_jobs" --output-on-failure --timeout 900 -L "$2"
    rc=$?
  fi
  took "$1: tests" "$start"
  return $rc
}

# Line tables are all the suite's reports and debuggers need here; full debug information costs
# half as much compile time again.
lines_only=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1")

# The fuzz targets are needed only after the sanitizer tests: they build beside the sanitizer build at
# the lowest priority, on what it and the plain tests leave idle.
fuzz_build() {
  local start rc=0
  start=$(date +%s)
  nice -n 19 ./bench/fuzz.sh --build-only || rc=1
  took "fuzz: build" "$start"
  return $rc
}
# clang compiles the unoptimised, instrumented build in half the time gcc takes.
asan_build() {
  build asan all -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "${lines_only[@]}" -DVASTREL_SANITIZE=address,undefined
}
tsan_build() { build tsan tsan_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" -DVASTREL_SANITIZE=thread; }

# The plain tests mostly wait on children, timers and files, so the sanitizer build and the fuzz
# targets compile beside them; the ThreadSanitizer build goes beside the sanitizer tests in turn.
build tests all -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}"
plain_built=$?
later asan asan_build
later fuzz fuzz_build
if [ $plain_built -eq 0 ]; then
  run_tests tests "" || status=1
else
  status=1
fi
asan_built=true
settle asan || { asan_built=false; status=1; }

later tsan tsan_build
if $asan_built; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_tests asan "" || status=1
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# A few seconds of fuzzing per parser of outside text, from the committed corpus.
if settle fuzz; then
  start=$(date +%s)
  ./scripts/fuzz-smoke.sh || status=1
  took "fuzz: smoke" "$start"
else
  status=1
fi

if settle tsan; then
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  run_tests tsan 'state|walk' || status=1
  unset TSAN_OPTIONS
else
  status=1
fi

echo "== wall time per phase (builds run beside the tests before them)" >&2
cat "$phase_log" >&2
rm -f "$phase_log"
printf '%-34s %5d s\n' "whole suite" $(($(date +%s) - begin)) >&2
exit $status
