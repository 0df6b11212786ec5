#!/usr/bin/env bash
# kivo-cli's whole life of a project, from the outside: create, commit,
# verify, roll back, find, restore into another folder, export, and import
# into a second vault, which verifies too. The folder's name has a space and
# letters outside ASCII, and so have a folder and a file in it, so the
# arguments, the output and every path the engine builds from recorded text
# must stay UTF-8.
#   tests/windows/cli_round_trip.sh build-win/bin/kivo-cli.exe   (under wine)
#   tests/windows/cli_round_trip.sh build/bin/kivo-cli            (natively)
# A .exe runs through $KIVO_WINE (wine64 by default) and is given Windows
# paths (Z: is the Unix root). Exits 0 when every step did what it should.
set -euo pipefail
cli="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-round-trip.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

if [[ "$cli" == *.exe ]]; then
  wine="${KIVO_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}"
  export LC_ALL=C.UTF-8  # wine reads the arguments in the locale's character set
  native() { local path="${1//\//\\}"; printf 'Z:%s' "$path"; }
  # Wine writes the console's line ends as CR LF.
  run() { "$wine" "$cli" "$@" | tr -d '\r'; }
else
  native() { printf '%s' "$1"; }
  run() { "$cli" "$@"; }
fi
fail() { echo "cli_round_trip: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

work="$scratch/Mon projet ü"
mkdir -p "$work/docs" "$work/café"
printf 'first\n' >"$work/notes.txt"
printf 'kept\n' >"$work/docs/plan.md"
printf 'un\n' >"$work/café/naïve.txt"
vault=(--vault "$(native "$scratch/vault")")

created="$(run "${vault[@]}" --json create "$(native "$work")" --name "Démo ü")"
id="$(sed -n 's/.*"id": *"\([^"]*\)".*/\1/p' <<<"$created" | head -1)"
[ -n "$id" ] || fail "create printed no id: $created"
run "${vault[@]}" show "$id" | grep -q "Démo ü" || fail "show does not name the project Démo ü"

printf 'second\n' >"$work/notes.txt"
printf 'deux\n' >"$work/café/naïve.txt"
printf 'new\n' >"$work/docs/added.txt"
run "${vault[@]}" commit "$id" -m "Second draft, ü" >/dev/null
run "${vault[@]}" log "$id" | grep -q "Second draft, ü" || fail "log lacks the second version's message"
run "${vault[@]}" verify "$id" >/dev/null || fail "verify failed after the commit"

run "${vault[@]}" rollback "$id" 1.0.0 -y >/dev/null
expect_eq "$(cat "$work/notes.txt")" "first" "notes.txt after the rollback"
expect_eq "$(cat "$work/café/naïve.txt")" "un" "café/naïve.txt after the rollback"
[ ! -e "$work/docs/added.txt" ] || fail "the rollback left docs/added.txt"
run "${vault[@]}" verify "$id" >/dev/null || fail "verify failed after the rollback"

run "${vault[@]}" find "$id" "café/*" | grep -q "café/naïve.txt" || fail "find does not list café/naïve.txt"
restored="$scratch/restored ü"
run "${vault[@]}" restore "$id" 1.0.0 "café/naïve.txt" --to "$(native "$restored")" >/dev/null
expect_eq "$(cat "$restored/café/naïve.txt")" "un" "café/naïve.txt restored into another folder"

printf 'third\n' >"$work/notes.txt"
run "${vault[@]}" commit "$id" -m "Third" >/dev/null
archive="$scratch/Démo export.zip"
run "${vault[@]}" export "$id" "$(native "$archive")" >/dev/null
[ -s "$archive" ] || fail "export wrote no archive"

other=(--vault "$(native "$scratch/other vault")")
copy="$scratch/copy"
run "${other[@]}" import "$(native "$archive")" --path "$(native "$copy")" >/dev/null
run "${other[@]}" verify "$id" >/dev/null || fail "verify failed in the vault the archive was imported into"
versions="$(run "${other[@]}" log "$id")"
grep -q "Third" <<<"$versions" || fail "the imported project lacks version Third: $versions"
echo "cli_round_trip: create, commit, verify, rollback, find, restore, export and import passed"
