#!/usr/bin/env bash
# Builds the Debian package of the program (Release, in build-release/) and prints the path of
# the .deb as its last line. Install it with: sudo apt install ./<that path>
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --package
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVARNELO_BUILD_TESTS=OFF \
    -DVARNELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
rm -f build-release/packages/*.deb
(cd build-release && cpack -G DEB >/dev/null)
package=(build-release/packages/*.deb)
if [ ${#package[@]} -ne 1 ] || [ ! -f "${package[0]}" ]; then
    echo "package.sh: cpack made no single .deb in build-release/packages" >&2
    exit 1
fi
echo "$(pwd)/${package[0]}"
