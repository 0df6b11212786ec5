#!/usr/bin/env bash
# Cross-builds kivo_core, kivo-cli.exe and the engine and CLI tests for 64-bit
# Windows with mingw-w64, in build-win (KIVO_WIN_BUILD_DIR overrides), after
# making sure the libraries are in the prefix (build_deps.sh). Arguments go to
# the CMake configure step (-DCMAKE_BUILD_TYPE=Debug, for one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KIVO_WIN_BUILD_DIR:-$root/build-win}"
"$root/scripts/windows/build_deps.sh"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "${KIVO_JOBS:-$(nproc)}"
