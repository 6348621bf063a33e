#!/usr/bin/env bash
# Cross-builds everything below the window for 64-bit Windows into build-windows/: the engine,
# the database layer, the bank and quiz libraries, varnelo-bank.exe and the tests. Windows
# programs the build runs (the shipped bank, test discovery) run under wine, headless, in a wine
# prefix inside build-windows/. Installs mingw-w64, wine and GoogleTest's sources from Debian
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-windows
toolchain=$PWD/cmake/toolchain-mingw-w64.cmake

packages=(cmake make ccache g++-mingw-w64-x86-64-posix wine wine64 googletest)
scripts/install-packages.sh "${packages[@]}"

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The wine prefix, made once.
source scripts/wine-environment.sh
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
    wineserver --wait
fi

# GoogleTest from Debian's sources, built by the same compilers and installed into the build
# folder, where the project's configuration finds it.
gtest_build=$build/googletest
gtest_prefix=$PWD/$build/googletest-install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest_prefix" \
        "${launcher[@]}" >/dev/null
    cmake --build "$gtest_build" -j"$jobs" >/dev/null
    cmake --install "$gtest_build" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNELO_WITH_QT=OFF -DCMAKE_PREFIX_PATH="$gtest_prefix" \
    -DVARNELO_WINEPREFIX="$WINEPREFIX" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
