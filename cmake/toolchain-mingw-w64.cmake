# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads variant, which has
# std::thread and std::mutex), tests run under wine:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
#         -DVARNELO_WITH_QT=OFF
#
# scripts/build-windows.sh does this, with GoogleTest built by the same compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNELO_MINGW_TRIPLE}-windres)

# Libraries and packages only from the target's tree and from the prefixes the build is given
# (GoogleTest built for Windows); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VARNELO_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes linked in, so each program runs alone in an empty folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Windows programs the build or the tests run go through wine, quietly and without a display,
# in a wine prefix of the build's own.
if(NOT VARNELO_WINEPREFIX)
    set(VARNELO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${VARNELO_WINEPREFIX} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= wine)
