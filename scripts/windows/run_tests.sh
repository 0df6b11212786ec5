#!/usr/bin/env bash
# Runs the Windows build's tests (build-win, from cross_build.sh) under wine64,
# headless, in a fresh wine prefix made in a temporary folder and removed at
# the end:
#   scripts/windows/run_tests.sh          the CI set: the cases labelled
#                                         "wine", the kivo-cli.exe round trip among them
#   scripts/windows/run_tests.sh --all    every engine and CLI case
# Further arguments go to ctest (-R pattern, -j N). KIVO_WIN_BUILD_DIR names
# another build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KIVO_WIN_BUILD_DIR:-$root/build-win}"
selection=(-L wine)
if [ "${1:-}" = "--all" ]; then selection=(); shift; fi

wine_bin="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver_bin="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialogs, no display: nothing here draws a window.
export WINEDLLOVERRIDES="mscoree,mshtml=" KIVO_WINE="$wine_bin"
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver_bin" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"$wine_bin" wineboot --init >/dev/null 2>&1
# One wine server for the whole run, so that every test process finds it.
"$wineserver_bin" -p

cd "$build"
ctest --output-on-failure --timeout 600 --parallel "${KIVO_JOBS:-$(nproc)}" "${selection[@]}" "$@"
