#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds Release and starts the application.
set -euo pipefail
cd "$(dirname "$0")"

# pkexec shows the desktop's password prompt for the categories that need it.
./scripts/install-packages.sh pkexec
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASTREL_TESTS=OFF >/dev/null
log=$(cmake --build build/release --target vastrel-studio vastrel 2>&1) || { printf '%s\n' "$log" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset), so here is a scan of your home folder instead of the window" >&2
  exec build/release/src/cli/vastrel scan "$@"
fi
exec build/release/src/ui/vastrel-studio "$@"
