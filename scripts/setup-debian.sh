#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. Idempotent and quiet: packages
# already present are not touched. Uses apt as root, sudo otherwise.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev libgtest-dev
    fonts-arphic-ukai fonts-wqy-microhei
    # peers for the cross-checks of the engine, and the fuzzer's compiler
    mdbtools nodejs npm clang libclang-rt-14-dev
    # the desktop icons drawn at build time, the package and its checks
    python3 dpkg-dev file lintian desktop-file-utils appstream
    # a private X server and window manager for the test of what the window system receives
    xvfb openbox x11-utils xdotool
)
if [ "${1:-}" = "--run" ]; then
    packages=(cmake g++ make pkg-config qt6-base-dev fonts-arphic-ukai fonts-wqy-microhei python3)
fi
if [ "${1:-}" = "--package" ]; then
    packages=(cmake g++ make pkg-config qt6-base-dev python3 dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        # nodejs/npm may come from elsewhere; a working node is enough
        if [ "$p" = nodejs ] && command -v node >/dev/null; then continue; fi
        if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
