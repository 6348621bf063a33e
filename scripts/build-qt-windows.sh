#!/usr/bin/env bash
# Builds Qt for 64-bit Windows, once per machine: Qt Core, Gui, Widgets and Test, static, from
# Debian's own source package of the Qt the Linux build uses, with Debian's mingw-w64 and the
# project's toolchain. Only what the program and its tests use is switched on: the windows and
# offscreen platform plugins, the Windows styles, accessibility.
#
# The result goes into a cache folder outside the checkout, named by the Qt version and a hash
# of this configuration, and is reused while its stamp matches. The stamp is written last, so an
# interrupted build leaves none and the next run starts again from a clean folder.
#
# Prints the Qt folder as its last line. Installs what it needs (apt as root, sudo otherwise).
# With --if-built it builds nothing: it prints the folder when a finished Qt is there, and fails
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if_built=no
if [ "${1:-}" = "--if-built" ]; then
    if_built=yes
    command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
        dpkg-query -W qt6-base-dev >/dev/null 2>&1 || exit 1
else
    scripts/install-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev \
        dpkg-dev xz-utils
fi

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)  # e.g. 6.4.2+dfsg-10
qt_upstream=${qt_version%%+*}
qt_upstream=${qt_upstream%%-*}

configure_args=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    # Modules the program does not use.
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    # No OpenGL or Vulkan: the window paints with the raster engine. 6.4's windows plugin also
    # needs dynamic OpenGL switched off by its input, or it compiles that branch and fails.
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    # Debian's source has no wintab headers; the quiz takes no tablet input.
    -DFEATURE_tabletevent=OFF
    # What nothing here uses: image formats beyond the built-in ones and the icon reader (an
    # icon side file in a form the program does not decode itself goes through it), TUIO touch,
    # graphics views, the ODF writer. Direct2D stays: 6.4 builds its DirectWrite font database,
    # which the windows plugin needs, only with it.
    -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF -DFEATURE_tuiotouch=OFF
    -DFEATURE_zstd=OFF -DFEATURE_graphicsview=OFF -DFEATURE_textodfwriter=OFF
    # Everything from Qt's own copies, so the result does not depend on what the machine has.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_libpng=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_accessibility=ON -DFEATURE_testlib=ON
)
mingw_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
config_hash=$( (printf '%s\n' "$qt_version" "$mingw_version" "${configure_args[@]}"
    cat cmake/toolchain-mingw-w64.cmake) | sha256sum | cut -c1-12)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnelo
prefix=$cache/qt-$qt_upstream-windows-x64-$config_hash
stamp=$prefix/varnelo-qt.stamp

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$config_hash" ]; then
    echo "$prefix"
    exit 0
fi
if [ "$if_built" = yes ]; then exit 1; fi

work=$cache/qt-build-$config_hash
rm -rf "$prefix" "$work"
mkdir -p "$work"

# Debian's source package, through a deb-src entry beside the system's deb entries.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $qt_version\$"; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    list=/etc/apt/sources.list.d/varnelo-deb-src
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n 's/^Types: deb$/Types: deb-src/; /^Types:/,/^$/p' \
            /etc/apt/sources.list.d/debian.sources | "${sudo_cmd[@]}" tee "$list.sources" >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${sudo_cmd[@]}" tee "$list.list" >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update -qq || true
fi
if ! (cd "$work" && apt-get source -qq --download-only "qt6-base=$qt_version" >/dev/null 2>&1); then
    echo "无法下载 Qt 源码包 qt6-base=$qt_version：请检查网络和 apt 的 deb-src 源后重新运行 $0。" >&2
    exit 1
fi
(cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc src >/dev/null)

echo "Building Qt $qt_upstream for Windows into $prefix (about half an hour on two cores)"
cmake -S "$work/src" -B "$work/build" "${configure_args[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log"
cmake --build "$work/build" -j"$(nproc)"
cmake --install "$work/build" >/dev/null

echo "$config_hash" >"$stamp"
rm -rf "$work"
echo "$prefix"
