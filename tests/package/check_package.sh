#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from a build tree with cpack, unpacks it into a throwaway root and checks what a
# user gets: exactly the files it should hold, the control fields, dependencies that cover the
# QML modules and the icon font the window loads, metadata the desktop's validators accept, and
# binaries that run from the unpacked root.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack did not build the package" >&2
    exit 1
}
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vastrel-studio ] || fail "Package is '$(field Package)'"
version=$(sed -n 's/^project(VastrelStudio VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is '$version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
dep_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/^ *//; s/ *$//' | grep -v '^$')
has_dep() { grep -qx "$1" <<<"$dep_names"; }

# Libraries come from the binaries (shlibdeps); a miss here means SHLIBDEPS did not run.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6; do
    has_dep "$lib" || fail "Depends lacks $lib: $depends"
done
# What the window loads at run time without linking to it: the platform plugins, the QML modules
# its files import, the icon font, and pkexec for the administrator actions.
for pkg in qt6-qpa-plugins fonts-material-design-icons-iconfont pkexec; do
    has_dep "$pkg" || fail "Depends lacks $pkg: $depends"
done
qmldir_root=$(dirname "$(dpkg -L qml6-module-qtquick 2>/dev/null | grep '/qml/QtQuick/qmldir$' | head -1)")
qmldir_root=${qmldir_root%/QtQuick}
for module in $(sed -n 's/^import \([A-Z][A-Za-z0-9.]*\).*/\1/p' "$source"/src/ui/qml/*.qml | sort -u); do
    qmldir="$qmldir_root/${module//.//}/qmldir"
    [ -f "$qmldir" ] || continue  # the application's own modules
    owner=$(dpkg -S "$qmldir" 2>/dev/null | cut -d: -f1)
    [ -n "$owner" ] && { has_dep "$owner" || fail "import $module needs $owner, which Depends lacks: $depends"; }
done
for name in $dep_names; do
    dpkg-query -W "$name" >/dev/null 2>&1 || apt-cache show "$name" >/dev/null 2>&1 || fail "Depends names an unknown package $name"
done

# Exactly these files, and nothing else.
expected=$(sort <<'LIST'
./usr/bin/vastrel
./usr/bin/vastrel-studio
./usr/share/applications/org.vastrel.Studio.desktop
./usr/share/bash-completion/completions/vastrel
./usr/share/doc/vastrel-studio/copyright
./usr/share/icons/hicolor/128x128/apps/org.vastrel.Studio.png
./usr/share/icons/hicolor/256x256/apps/org.vastrel.Studio.png
./usr/share/icons/hicolor/48x48/apps/org.vastrel.Studio.png
./usr/share/icons/hicolor/scalable/apps/org.vastrel.Studio.svg
./usr/share/man/man1/vastrel.1.gz
./usr/share/metainfo/org.vastrel.Studio.metainfo.xml
./usr/share/zsh/vendor-completions/_vastrel
LIST
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
[ "$actual" = "$expected" ] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual"))"

root="$work/root"
dpkg -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/org.vastrel.Studio.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.vastrel.Studio.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.vastrel.Studio.metainfo.xml" ||
    fail "the metainfo has no release $version"
licence=$(sed -n 's/.*property string licence: "\(.*\)".*/\1/p' "$source/src/ui/qml/AboutDialog.qml")
grep -qF "<project_license>$licence</project_license>" "$root/usr/share/metainfo/org.vastrel.Studio.metainfo.xml" ||
    fail "the metainfo's licence differs from the About box's '$licence'"
# The licence text and the Debian copyright file name the same licence as the About box.
copyright="$root/usr/share/doc/vastrel-studio/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format 1.0"
debian_licence=${licence/.0-or-later/+}  # SPDX GPL-3.0-or-later is Debian's GPL-3+
grep -qx "License: $debian_licence" "$copyright" || fail "the copyright file does not name $debian_licence"
if [ "$licence" = GPL-3.0-or-later ]; then
    cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL-3 text"
fi
for size in 48 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.vastrel.Studio.png" | grep -q "PNG image data, $size x $size" ||
        fail "the ${size}px icon is not a ${size}x${size} PNG"
done

for binary in vastrel vastrel-studio; do
    readelf -d "$root/usr/bin/$binary" | grep -qE 'RPATH|RUNPATH' && fail "$binary carries an RPATH"
done
"$root/usr/bin/vastrel" --version | grep -qF "$version" || fail "vastrel --version does not say $version"
# A home with a Trash folder: categories are listed only where their folders are.
mkdir -p "$work/home/.local/share/Trash/files"
ids=$(HOME="$work/home" env -u XDG_DATA_HOME "$root/usr/bin/vastrel" list | awk '/^[^ ]/ { print $1 }')
grep -qx trash <<<"$ids" || fail "the unpacked vastrel lists no trash category"

zcat "$root/usr/share/man/man1/vastrel.1.gz" | grep -q '^\.TH "vastrel" "1"' || fail "the man page is not roff for vastrel(1)"
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$root/usr/share/man/man1/vastrel.1.gz" 2>/dev/null | grep -q 'purge-memory' ||
        fail "man does not render the page"
fi

# Completing 'vastrel clean <Tab>' offers every category id the program lists.
offered=$(HOME="$work/home" PATH="$root/usr/bin:$PATH" env -u XDG_DATA_HOME bash -c '
    source "$1"
    COMP_WORDS=(vastrel clean ""); COMP_CWORD=2; _vastrel
    printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/vastrel" | sort)
[ "$offered" = "$(sort <<<"$ids")" ] || fail "bash completion of 'vastrel clean' offers: $offered"

[ "$failures" -eq 0 ] || exit 1
echo "$deb: $(dpkg-deb -c "$deb" | wc -l) entries; Depends: $depends"
