#!/usr/bin/env bash
# Builds the Windows programs, the window included (scripts/build-windows.sh --with-qt, which
# builds Qt for Windows first when it is missing), and runs their test suite under wine: the
# window tests on Qt's offscreen platform, and the installer's whole path on a private Xvfb.
# With --without-qt first, only what lies below the window is built and tested. Other
# arguments go to ctest, e.g. scripts/test-windows.sh -R engine_
set -euo pipefail
cd "$(dirname "$0")/.."
qt_choice=--with-qt
if [ "${1:-}" = "--without-qt" ]; then
    qt_choice=--without-qt
    shift
fi

# What comes with the window: the fonts its tests draw with, and for the installer's test NSIS,
# a private X server, xdotool and ImageMagick's screenshots.
if [ "$qt_choice" = --with-qt ]; then
    scripts/install-packages.sh fonts-arphic-ukai fonts-wqy-microhei nsis xvfb xdotool x11-utils \
        imagemagick binutils
fi
scripts/build-windows.sh "$qt_choice"

source scripts/wine-environment.sh
# One wine server and one set of wine's own background services for the whole run, stopped at
# the end. The services start here, away from ctest's output pipes: started by the first test
# they would hold those pipes open and ctest would wait for them for ever.
wineserver --wait  # a server the build started, still lingering
wineserver --persistent </dev/null >/dev/null 2>&1
trap 'wineserver --kill' EXIT
wine wineboot </dev/null >/dev/null 2>&1

ctest --test-dir build-windows --output-on-failure -j"$(nproc)" "$@"
