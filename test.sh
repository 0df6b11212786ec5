#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (engine, CLI and QML,
# offscreen), as many at once as the machine has cores. Arguments go to ctest:
# ./test.sh -L engine, ./test.sh -R tst_goals_tab.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${KIVO_BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 600 --parallel "$(nproc)" "$@"
