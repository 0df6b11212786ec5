#!/usr/bin/env bash
# Pictures of the project screen and its dialogs: fills a demo vault in a
# temporary home with kivo-cli, then runs tests/qml/screenshots/detail_screens.qml
# (through the QML test runner, which opens the screen and each dialog) under
# Xvfb on display :96, saving docs/screenshots/detail-*.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
display=":96"

"$root/scripts/build.sh" >/dev/null
cli="$build/bin/kivo-cli"

home="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home"
unset USERPROFILE

kivo() { "$cli" "$@" >/dev/null; }
day() { date -d "$1 days" +%F; }
write() { mkdir -p "$(dirname "$1")"; printf '%s\n' "$2" > "$1"; }

# --- the demo vault -------------------------------------------------------
work="$home/work"

write "$work/aurora-web/index.html" "<h1>Aurora</h1>"
write "$work/aurora-web/src/app.js" "import { render } from './render.js'
render(document.body)"
write "$work/aurora-web/src/render.js" "export function render(root) {
  root.innerHTML = '<h1>Aurora</h1>'
}"
kivo create "$work/aurora-web" --name "Aurora Web" --description "Marketing site and documentation portal" \
  --tags "web, api-client"
kivo goal-add "Aurora Web" --title "Launch the pricing page" --type newFeature --priority high --deadline "$(day 6)"
kivo goal-add "Aurora Web" --title "Fix the broken footer links" --type bugFix --deadline "$(day 2)"
kivo goal-add "Aurora Web" --title "Write the API guide" --type documentation --status completed
write "$work/aurora-web/src/app.js" "import { render } from './render.js'
import { track } from './track.js'
render(document.body)
track('landing')"
write "$work/aurora-web/src/track.js" "export const track = (page) => console.log(page)"
kivo commit "Aurora Web" -m "Track page views on the landing page"
write "$work/aurora-web/src/pricing.js" "export const plans = ['free', 'team']"
kivo commit "Aurora Web" -m "Add the pricing module" --bump minor
write "$work/aurora-web/src/render.js" "export function render(root) {
  root.innerHTML = '<h1>Aurora</h1><p>Ship faster.</p>'
}"
kivo commit "Aurora Web" -m "Add the tagline"
# Uncommitted work.
write "$work/aurora-web/src/pricing.js" "export const plans = ['free', 'team', 'enterprise']"
write "$work/aurora-web/notes.txt" "draft copy for the pricing page"
rm "$work/aurora-web/index.html"

write "$work/thesis/chapter1.md" "# Introduction"
kivo create "$work/thesis" --name "Thesis" --tags writing
write "$work/thesis/chapter2.md" "# Method"
kivo commit "Thesis" -m "Draft chapter 2"

# --- the pictures ----------------------------------------------------------
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$root/docs/screenshots"
KIVO_TEST_HOME="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$build/bin/kivo_qml_tests" -input "$root/tests/qml/screenshots/detail_screens.qml"
