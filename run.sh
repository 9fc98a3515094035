#!/usr/bin/env bash
# Installs what the build needs, builds Release and runs the application.
set -euo pipefail
cd "$(dirname "$0")"

# pkexec shows the desktop's password prompt for the categories that need it.
./scripts/install-packages.sh pkexec
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASTREL_TESTS=OFF >/dev/null
log=$(cmake --build build/release --target vastrel 2>&1) || { printf '%s\n' "$log" >&2; exit 1; }

# Until the window exists, the application's face is a scan of the running user's home folder.
exec build/release/src/cli/vastrel scan "$@"
