#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, through install-packages.sh:
# packages already present are not touched.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev libgtest-dev
    # hashes and AES for encrypted .accdb files (Windows uses its own CNG)
    nettle-dev
    fonts-arphic-ukai fonts-wqy-microhei
    # peers for the cross-checks of the engine, and the fuzzer's compiler
    mdbtools nodejs npm clang libclang-rt-14-dev
    # the desktop icons drawn at build time, the package and its checks
    python3 dpkg-dev file lintian desktop-file-utils appstream
    # a private X server and window manager for the test of what the window system receives
    xvfb openbox x11-utils xdotool
)
if [ "${1:-}" = "--run" ]; then
    packages=(cmake g++ make pkg-config qt6-base-dev nettle-dev fonts-arphic-ukai fonts-wqy-microhei
        python3)
fi
if [ "${1:-}" = "--package" ]; then
    packages=(cmake g++ make pkg-config qt6-base-dev nettle-dev python3 dpkg-dev file)
fi

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
