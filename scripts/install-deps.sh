#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: apt skips what is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qttools5-dev qttranslations5-l10n
  libqt5sql5-sqlite libqt5serialport5-dev libqt5svg5-dev
  qtdeclarative5-dev qtquickcontrols2-5-dev libqt5quickwidgets5
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qtgraphicaleffects qml-module-qtqml-models2
  qml-module-qt-labs-folderlistmodel
  qtpositioning5-dev libqt5xml5
  libsdl2-dev
  libxlsxwriter-dev
  liblua5.3-dev lua5.3 lua-socket lua-socket-dev
  libbenchmark-dev libqcustomplot-dev zlib1g-dev libcurl4-openssl-dev
  xvfb xauth x11-apps imagemagick
  sqlite3 jq libxml2-utils python3 python3-openpyxl python3-pil gdal-bin openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
