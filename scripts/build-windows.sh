#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows into build-windows/: varnelo.exe (the window,
# statically linked with Qt), varnelo-bank.exe, the libraries below them and the tests. The
# window needs Qt for Windows, which scripts/build-qt-windows.sh builds once per machine:
#
#   scripts/build-windows.sh               the window too when that Qt is already built
#   scripts/build-windows.sh --with-qt     builds that Qt first when it is missing (half an hour)
#   scripts/build-windows.sh --without-qt  everything below the window only
#
# Windows programs the build runs (the shipped bank, test discovery) run under wine, headless,
# in a wine prefix inside build-windows/. Installs mingw-w64, wine and GoogleTest's sources from
# Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

with_qt=no
case "${1:-}" in
    --with-qt) with_qt=yes ;;
    --without-qt) with_qt=never ;;
    "") ;;
    *) echo "用法：$0 [--with-qt | --without-qt]" >&2; exit 2 ;;
esac

build=build-windows
toolchain=$PWD/cmake/toolchain-mingw-w64.cmake

packages=(cmake make ccache g++-mingw-w64-x86-64-posix wine wine64 googletest)
scripts/install-packages.sh "${packages[@]}"

qt_prefix=
case "$with_qt" in
    yes) qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1) ;;
    no) qt_prefix=$(scripts/build-qt-windows.sh --if-built || true) ;;
esac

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

if [ -n "$qt_prefix" ]; then
    # Qt's toolchain file finds that Qt and its host tools, then hands over to the project's.
    qt_args=(-DVARNELO_WITH_QT=ON -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
else
    echo "Qt for Windows is not built: building without the window (scripts/build-windows.sh --with-qt builds it)."
    qt_args=(-DVARNELO_WITH_QT=OFF -DCMAKE_TOOLCHAIN_FILE="$toolchain")
fi

# A build folder configured with another toolchain (another Qt, or none) starts afresh: CMake
# keeps the first toolchain of a build folder for good.
mkdir -p "$build"
if [ "$(cat "$build/toolchain-used" 2>/dev/null)" != "${qt_args[*]}" ]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    echo "${qt_args[*]}" >"$build/toolchain-used"
fi

cmake -S . -B "$build" "${qt_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$gtest_prefix" -DVARNELO_WINEPREFIX="$WINEPREFIX" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
