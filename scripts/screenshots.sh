#!/usr/bin/env bash
# Builds if needed, fills a demo vault in a temporary home with kivo-cli, then
# starts the desktop app under Xvfb (display :97) on each screen, in the light
# and the dark theme, and saves the pictures as docs/screenshots/<screen>-<theme>.png
# (home, projects, create-project, settings, settings-bottom, project,
# settings-offsite-<size>), and the
# frame: splash, shell-*, notifications-*.
# The project screen's dialogs follow as docs/screenshots/detail-*.png,
# taken by tests/qml/screenshots/detail_screens.qml over the same vault.
#
#   scripts/screenshots.sh            every screen, both themes
#   KIVO_SHOT_WAIT=6 scripts/...      seconds to wait before each picture (default 4)
#   KIVO_SHOT_DISPLAY=:71 scripts/... the X display to start Xvfb on (default :97)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
out="$root/docs/screenshots"
wait_seconds="${KIVO_SHOT_WAIT:-4}"
display="${KIVO_SHOT_DISPLAY:-:97}"

"$root/scripts/install_deps.sh" xvfb imagemagick xdotool openbox
"$root/scripts/build.sh"
cli="$build/bin/kivo-cli"
app="$build/bin/kivo"

home="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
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
write "$work/aurora-web/src/app.js" "console.log('aurora')"
kivo create "$work/aurora-web" --name "Aurora Web" --description "Marketing site and documentation portal" \
  --tags "web, api-client"
kivo goal-add "Aurora Web" --title "Launch the pricing page" --type newFeature --priority high --deadline "$(day -3)"
kivo goal-add "Aurora Web" --title "Fix the broken footer links" --type bugFix --deadline "$(day 2)"
kivo goal-add "Aurora Web" --title "Write the API guide" --type documentation --status completed
write "$work/aurora-web/src/app.js" "console.log('aurora v2')"
kivo commit "Aurora Web" -m "Rework the landing page"
write "$work/aurora-web/src/pricing.js" "export const plans = []"
kivo commit "Aurora Web" -m "Add the pricing module" --bump minor
# A draft cleaned away leaves a backup for the backups picture.
write "$work/aurora-web/index.html" "<h1>Aurora draft</h1>"
kivo clean "Aurora Web" --yes
write "$work/aurora-web/notes.txt" "uncommitted draft"

write "$work/atlas-mobile/App.kt" "fun main() {}"
kivo create "$work/atlas-mobile" --name "Atlas Mobile" --description "A rapid prototype of the field app" \
  --tags "android, prototype"
kivo goal-add "Atlas Mobile" --title "Offline sync" --type newFeature --status inProgress --deadline "$(day 5)"
kivo goal-add "Atlas Mobile" --title "Crash on rotate" --type bugFix --priority critical --status completed
kivo goal-add "Atlas Mobile" --title "Dark splash screen" --type development --deadline "$(day 12)"
write "$work/atlas-mobile/App.kt" "fun main() { println(\"atlas\") }"
kivo commit "Atlas Mobile" -m "Print a greeting"

write "$work/thesis/chapter1.md" "# Introduction"
kivo create "$work/thesis" --name "Thesis" --tags writing
kivo goal-add "Thesis" --title "Submit chapter 2" --type documentation --priority high --deadline "$(day -1)"
write "$work/thesis/chapter2.md" "# Method"
kivo commit "Thesis" -m "Draft chapter 2"

write "$work/infra/main.tf" "terraform {}"
kivo create "$work/infra" --name "Infrastructure" --description "Terraform for the staging cluster" --tags ops
kivo goal-add "Infrastructure" --title "Rotate the TLS certificates" --type other --status completed

# Off-site copies: Aurora Web copied to a repository on a "USB disk" and
# checked; a copy of Thesis to a second one whose disk has gone, which fails.
# The password file lies outside the vault, as a user's would.
write "$home/secret/offsite-password" "demo password"
kivo remote add usb-disk "$home/media/usb/kivo" --password-file "$home/secret/offsite-password"
kivo push "Aurora Web" --remote usb-disk --password-file "$home/secret/offsite-password"
kivo remote check usb-disk --password-file "$home/secret/offsite-password"
kivo remote add nas "$home/media/nas/kivo" --password-file "$home/secret/offsite-password"
rm -rf "$home/media/nas"
"$cli" push Thesis --remote nas --password-file "$home/secret/offsite-password" >/dev/null 2>&1 || true

aurora_id="$("$cli" show "Aurora Web" --json | grep -o '"id": *"[^"]*"' | head -1 | cut -d'"' -f4)"

# --- the pictures ----------------------------------------------------------
# The window opens at 1280 × 800, centred; the screen is larger so that the
# window can also be shown at 1600 × 1000. Whole-screen pictures are cut to
# the window's 1280 × 800.
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$out"

# shot NAME ACTION OPTION...: starts the app with the options, waits, does
# ACTION and saves docs/screenshots/NAME.png. ACTION is "-" (nothing),
# "scroll:N" (N wheel notches down over the page), "click:X,Y" (a click
# there), "keys:K1,K2,…" (those keys pressed in turn, as xdotool names them),
# or "early" (the picture is taken while the splash screen plays).
# With SIZE=WxH set, the window is first resized to that size and moved to
# the screen's corner, and the picture is of the window alone.
shot() {
  local name=$1 action=$2 pid x y window=""
  shift 2
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$app" "$@" >/dev/null 2>&1 &
  pid=$!
  if [ "$action" = early ]; then sleep 1.2; else sleep "$wait_seconds"; fi
  if [ -n "${SIZE:-}" ]; then
    window="$(DISPLAY="$display" xdotool search --name "Kivo Project Manager" | tail -1)"
    DISPLAY="$display" xdotool windowmove "$window" 0 0 windowsize "$window" "${SIZE%x*}" "${SIZE#*x}"
    sleep 1.5
  fi
  case "$action" in
    scroll:*) DISPLAY="$display" xdotool mousemove 920 600 click --repeat "${action#scroll:}" --delay 30 5 ;;
    click:*)
      IFS=, read -r x y <<<"${action#click:}"
      DISPLAY="$display" xdotool mousemove "$x" "$y" click 1
      ;;
    keys:*) IFS=, read -r -a keys <<<"${action#keys:}"; DISPLAY="$display" xdotool key --delay 300 "${keys[@]}" ;;
  esac
  case "$action" in scroll:* | click:* | keys:*) sleep 1 ;; esac
  if [ -n "$window" ]; then
    DISPLAY="$display" import -window root -crop "$SIZE+0+0" +repage "$out/$name.png"
  else
    DISPLAY="$display" import -window root -crop 1280x800+160+100 +repage "$out/$name.png"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "saved docs/screenshots/$name.png"
}

# Each screen in both themes; "project" shows Aurora Web.
for theme in light dark; do
  for route in home projects create-project settings project; do
    shot "$route-$theme" - --route "/$route" --project "$aurora_id" --theme "$theme"
  done
  shot "settings-bottom-$theme" scroll:20 --route /settings --theme "$theme"
done

# The frame: the splash screen, the sidebar collapsed (its button at the
# bottom of the sidebar), the notification center (the bell in the title bar),
# and the shell in two more colour themes.
shot splash early --theme light
shot shell-collapsed-light click:346,867 --route /home --theme light
shot shell-collapsed-dark click:346,867 --route /projects --theme dark --color-theme violet
shot notifications-light click:1270,123 --route /home --theme light
shot notifications-dark click:1270,123 --route /home --theme dark --color-theme ocean
shot shell-ocean-light - --route /projects --theme light --color-theme ocean
shot shell-forest-dark - --route /home --theme dark --color-theme forest

# The project screen (with its changes banner) at the smallest, the default
# and a large window size, and monochrome dark at the smallest. A window
# manager moves and resizes the window, as a user would.
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1
for size in 960x620 1280x800 1600x1000; do
  SIZE=$size shot "project-$size" - --route /project --project "$aurora_id" --theme light
done
SIZE=960x620 shot project-monochrome-dark - --route /project --project "$aurora_id" --theme dark \
  --color-theme monochrome
# Settings' off-site copies at the smallest and the default size.
for size in 960x620 1280x800; do
  SIZE=$size shot "settings-offsite-$size" scroll:2 --route /settings --theme light
done
# Keyboard only: the search has the keyboard when the list opens, and Down
# moves it to the first card, which shows its focus ring.
SIZE=960x620 shot projects-keyboard-960x620 keys:Down --route /projects --theme light

# The project screen with and without changes and each of its dialogs: the QML
# test runner opens them over the same vault (KIVO_TEST_HOME) and saves
# docs/screenshots/detail-*.png.
KIVO_TEST_HOME="$home" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$build/bin/kivo_qml_tests" -input "$root/tests/qml/screenshots/detail_screens.qml"
echo "saved docs/screenshots/detail-*.png"
