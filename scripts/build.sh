#!/usr/bin/env bash
# Configures (once) and builds everything into build/. Under CI (CI set)
# warnings are errors.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  werror=OFF
  if [ -n "${CI:-}" ]; then werror=ON; fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
    -DKIVO_WERROR="$werror"
fi
cmake --build "$build" --parallel "$(nproc)"
