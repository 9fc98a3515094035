#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the window on a generated fixture home, in a light and a dark palette, under Xvfb:
# the access prompt, Normal mode after a scan, Advanced mode (the pointer over a row), both at the
# window's minimum size, the Clean menu open, a clean running (and a real one, with its progress),
# memory being purged, browser caches being cleared, a success and a failure message.
# Writes docs/screenshots/SCENARIO-PALETTE.png (or into the folder given) in English, and a few
# in German as SCENARIO-PALETTE-de.png. VASTREL_BUILD names the build tree (build/tests by default).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh xvfb xauth
out="${1:-docs/screenshots}"
build="${VASTREL_BUILD:-build/tests}"
mkdir -p "$out"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vastrel-studio-harness >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build"/tests/ui/vastrel-studio-harness --generate 2000 "$home"

# The harness picks its language from the locale, as the application does.
shot() {  # LANGUAGE SCENARIO PALETTE FILE
  local language=$1 locale=C.UTF-8
  [ "$language" = de ] && locale=de_DE.UTF-8
  env -u LC_ALL -u LC_MESSAGES LANG="$locale" LANGUAGE="$language" xvfb-run -a -s '-screen 0 1280x900x24' \
    "$build"/tests/ui/vastrel-studio-harness --scenario "$2" --palette "$3" \
    --home "$home" --screenshot "$4" 2> >(grep -v XDG_RUNTIME_DIR >&2)
}

for palette in light dark; do
  for scenario in access normal advanced normal-minimum advanced-minimum menu review cleaning purging clearing \
                  toast-success toast-failure; do
    shot en "$scenario" "$palette" "$out/$scenario-$palette.png"
  done
done
for picture in normal-light advanced-dark normal-minimum-light advanced-minimum-dark menu-dark review-light \
               toast-success-light toast-failure-dark; do
  shot de "${picture%-*}" "${picture##*-}" "$out/$picture-de.png"
done

# A real clean caught while it runs, on a home large enough to take a while; each shot empties its own.
for picture in en-removing-light en-removing-dark de-removing-dark; do
  rm -rf "$home" && mkdir "$home"
  "$build"/tests/ui/vastrel-studio-harness --generate 150000 "$home"
  language=${picture%%-*} name=${picture#*-}
  suffix=; [ "$language" = de ] && suffix=-de
  shot "$language" removing "${name##*-}" "$out/$name$suffix.png"
done
