#!/usr/bin/env bash
# Runs the Windows build's tests (build-win, from cross_build.sh) under wine64,
# headless, in a fresh wine prefix made in a temporary folder and removed at
# the end:
#   scripts/windows/run_tests.sh          the CI set, tests/windows/ci_tests.txt
#                                         (the kivo-cli.exe round trip among them)
#   scripts/windows/run_tests.sh --all    every engine and CLI case
# Further arguments go to ctest (-R pattern, -j N). KIVO_WIN_BUILD_DIR names
# another build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KIVO_WIN_BUILD_DIR:-$root/build-win}"
if [ "${1:-}" = "--all" ]; then
  selection=()
  shift
else
  listed="$(grep -v '^\s*#' "$root/tests/windows/ci_tests.txt" | sed '/^\s*$/d' | paste -sd '|')"
  selection=(-R "^($listed)(\\.|\$)")
fi

wine_bin="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver_bin="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialogs, no display: nothing here draws a window.
# Wine reads the arguments it is given in the locale's character set.
export WINEDLLOVERRIDES="mscoree,mshtml=" KIVO_WINE="$wine_bin" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver_bin" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# One wine server for the whole run, so that the test processes do not each
# start one; then the prefix is made.
mkdir -p "$WINEPREFIX"
"$wineserver_bin" -p </dev/null >/dev/null 2>&1
"$wine_bin" wineboot --init >/dev/null 2>&1

cd "$build"
# Now and then, with many tests starting at once, wine fails to start a test
# process at all (it fails at once, printing nothing); such a test gets a
# second run; a failure that repeats still fails the run.
ctest --output-on-failure --timeout 600 --repeat until-pass:2 --parallel "${KIVO_JOBS:-$(nproc)}" \
  "${selection[@]}" "$@"
