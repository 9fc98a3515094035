#!/usr/bin/env bash
# Installs what the build needs, builds, and runs the whole suite: once plainly, then again
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then the application state's and the walks'
# tests built with ThreadSanitizer; each fuzz target runs briefly before that. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"

./scripts/install-packages.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
status=0

suite() {  # suite NAME TARGET LABEL CMAKE-ARGS...   (TARGET "all" and LABEL "" for everything)
  local dir="build/$1" target="$2" label="$3"; shift 3
  echo "== $dir" >&2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" --target "$target" >/dev/null ||
    { cmake --build "$dir" --target "$target" 2>&1 | tail -40; return 1; }
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 ${label:+-L "$label"}
}

suite tests all "" -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  suite asan all "" -DCMAKE_BUILD_TYPE=Debug -DVASTREL_SANITIZE=address,undefined || status=1
# A few seconds of fuzzing per parser of outside text, from the committed corpus.
./scripts/fuzz-smoke.sh || status=1
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  suite tsan tsan_tests 'state|walk' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASTREL_SANITIZE=thread || status=1
exit $status
