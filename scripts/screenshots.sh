#!/usr/bin/env bash
# Screenshots of the window on a generated fixture home, in a light and a dark palette, under Xvfb:
# the access prompt, Normal mode after a scan, Advanced mode (the pointer over a row), a clean
# running, memory being purged, browser caches being cleared, a success and a failure message.
# Writes docs/screenshots/SCENARIO-PALETTE.png (or into the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh xvfb xauth
out="${1:-docs/screenshots}"
mkdir -p "$out"
cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/tests --target vastrel-studio-harness >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
build/tests/tests/ui/vastrel-studio-harness --generate 2000 "$home"

for palette in light dark; do
  for scenario in access normal advanced cleaning purging clearing toast-success toast-failure; do
    xvfb-run -a -s '-screen 0 1280x900x24' \
      build/tests/tests/ui/vastrel-studio-harness --scenario "$scenario" --palette "$palette" \
      --home "$home" --screenshot "$out/$scenario-$palette.png" 2> >(grep -v XDG_RUNTIME_DIR >&2)
  done
done
