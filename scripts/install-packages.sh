#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs, plus any named as arguments; silent when they are all present.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache lld libgtest-dev nlohmann-json3-dev qt6-base-dev
  # the window: Qt Quick, the controls and effects it uses, its icon font, and the view tests' runner
  qt6-declarative-dev qt6-qpa-plugins qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qt5compat-graphicaleffects
  fonts-material-design-icons-iconfont qml6-module-qttest
  qt6-declarative-dev-tools  # qmllint, which checks the views in the suite
  dbus-daemon  # the file manager tests' private bus
  libglib2.0-bin gvfs  # gio, to show the desktop's Trash still works after a clean
  # translations, the icon renders, the manual page, and the package with its validators
  qt6-tools-dev qt6-l10n-tools librsvg2-bin scdoc gzip dpkg-dev file binutils desktop-file-utils appstream
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "missing packages: ${missing[*]} (run as root or install sudo)" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
