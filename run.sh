#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Kivo desktop app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh"
exec "${KIVO_BUILD_DIR:-$root/build}/bin/kivo" "$@"
