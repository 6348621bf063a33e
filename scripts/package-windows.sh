#!/usr/bin/env bash
# Makes what a Windows user downloads from the Windows build (building it first, Qt for
# Windows included when missing): the zip with one folder to unpack anywhere, and the
# installer. Prints the two paths last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh nsis
scripts/build-windows.sh --with-qt
(cd build-windows && cpack -G "ZIP;NSIS64" --config CPackConfig.cmake >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build-windows/CPackConfig.cmake)
echo "$PWD/build-windows/packages/varnelo-$version-windows-x64.zip"
echo "$PWD/build-windows/packages/varnelo-$version-windows-x64-setup.exe"
