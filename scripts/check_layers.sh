#!/usr/bin/env bash
# Fails when engine code (src/core, src/data/models, src/data/repositories,
# src/domain) or the CLI (src/cli) includes a Qt header or a header of the
# desktop bridge (src/desktop/).
# kivo_core and kivo-cli link no Qt, so such an include breaks the CLI build
# or drags Qt into the engine. Run by CTest (label engine) and by hand:
#   scripts/check_layers.sh [source dir]
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
cd "$root/src"

engine_dirs=(core data/models data/repositories domain cli)
for dir in "${engine_dirs[@]}"; do
  [ -d "$dir" ] || { echo "check_layers: $root/src/$dir is missing; update the list of engine folders" >&2; exit 2; }
done

# Qt's headers: <QString>, <QtCore/qstring.h>, <QtCore>, <qglobal.h>.
qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Qt[A-Za-z0-9]*[/>"]|Q[A-Za-z0-9_]*(\.h)?[>"]|q[a-z0-9_]*\.h[>"])'
desktop_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"desktop/'

found=0
report() { # file:line:text, what
  echo "$1: $2" >&2
  found=1
}
while IFS= read -r hit; do report "src/$hit" "engine or CLI code includes a Qt header"; done \
  < <(grep -rnE --include='*.cpp' --include='*.h' "$qt_include" "${engine_dirs[@]}" || true)
while IFS= read -r hit; do report "src/$hit" "engine or CLI code includes the desktop bridge"; done \
  < <(grep -rnE --include='*.cpp' --include='*.h' "$desktop_include" "${engine_dirs[@]}" || true)

# A bridge header named without its folder ("actions.h") resolves only through
# the desktop target's include folders.
while IFS=: read -r file line text; do
  [[ "$text" =~ \"([^\"]*)\" ]] && included="${BASH_REMATCH[1]}"
  [ -e "$included" ] || [ -e "$(dirname "$file")/$included" ] && continue
  if [ -n "$(find desktop -path "*/$included" -print -quit)" ]; then
    report "src/$file:$line:$text" "engine or CLI code includes the desktop bridge"
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  "${engine_dirs[@]}" || true)

if [ "$found" -ne 0 ]; then
  echo "check_layers: engine and CLI code may include only the standard library, its own layers and" \
    "the engine's libraries (docs/architecture.md, \"Who may include whom\")" >&2
  exit 1
fi
echo "check_layers: no engine or CLI file includes Qt or src/desktop/"
