#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks its desktop entry
# and AppStream metadata, installs it on this machine, uses what it installed
# (kivo-cli through create, commit and verify; its manual page and
# completions; the desktop app started offscreen), then removes it again.
# Needs root or sudo, since it installs a package. Run by .ci/run after the
# tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

(cd "$build" && cpack -G DEB > /dev/null)
package="$(ls "$build"/kivo_*.deb)"
echo "Built $package"

desktop-file-validate "$root/packaging/linux/io.kivo.kivo.desktop"
appstreamcli validate --no-net "$build/share/metainfo/io.kivo.kivo.metainfo.xml"

export DEBIAN_FRONTEND=noninteractive
work="$(mktemp -d)"
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$package" > /dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq kivo > /dev/null; rm -rf "$work"' EXIT
export KIVO_VAULT="$work/vault"
mkdir "$work/folder"
echo "first" > "$work/folder/notes.txt"
/usr/bin/kivo-cli create "$work/folder" --name "Package check"
echo "second" > "$work/folder/notes.txt"
/usr/bin/kivo-cli commit "Package check" -m "Second version"
/usr/bin/kivo-cli verify "Package check"

test -s /usr/share/man/man1/kivo-cli.1
test -s /usr/share/man/man1/kivo.1
bash -c 'source /usr/share/bash-completion/completions/kivo-cli && complete -p kivo-cli' > /dev/null
test -s /usr/share/applications/io.kivo.kivo.desktop
test -s /usr/share/icons/hicolor/scalable/apps/io.kivo.kivo.svg

# The app, started as the menu entry starts it, is still running after five
# seconds (timeout's 124) when it started and showed its window; any other
# status is a failed start.
read -r -a launch < <(sed -n 's/^Exec=//p' /usr/share/applications/io.kivo.kivo.desktop | sed 's/ %[fFuU]//')
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" timeout 5 "${launch[@]}" --vault "$work/vault" --route /projects \
  > "$work/kivo.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  cat "$work/kivo.log"
  echo "The installed kivo did not start (exit status $status)." >&2
  exit 1
fi
echo "The installed package works."
