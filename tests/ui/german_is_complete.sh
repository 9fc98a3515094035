#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a text that lupdate finds in the sources has no finished German translation.
# Usage: german_is_complete.sh LUPDATE TS-FILE SOURCE-LIST INCLUDE-FOLDER
# The include folder lets lupdate see each class's namespace, as the build's own lupdate run does.
set -eu
lupdate=$1 ts=$2 list=$3 include=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/de.ts"
"$lupdate" -silent -locations none -no-obsolete -I "$include" "@$list" -ts "$work/de.ts" >/dev/null 2>&1
missing=$(grep -c 'type="unfinished"' "$work/de.ts" || true)
if [ "$missing" != 0 ]; then
  grep -B4 'type="unfinished"' "$work/de.ts" | grep '<source>' >&2 || true
  echo "$missing texts have no German translation in $ts" >&2
  exit 1
fi
