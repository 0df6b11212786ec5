#!/usr/bin/env bash
# Benchmark harness (not a test) for the costs that grow with the history:
# kivo-cli log (table, right after a commit, --json, --json --files, and
# with its summary cache removed) against git log at 10, 100 and 300 versions of a 20,000-file tree,
# each version 10 edited files, with verify and export at the same points
# (each with the base engine's, when given); kivo-cli du against du -s of the same
# folder; and rollback by one version, until it prints its result and until
# it exits, against git reset --hard. Prints medians with kivo-cli's peak memory (GNU time).
#
# Usage: bench/long_history.sh [runs]    (runs per operation, default 5)
#        KIVO_BASE_BUILD_DIR=DIR ...     also times the log, verify and export
#                                        of the kivo-cli built in DIR on the
#                                        same vault
#
# An export at 300 versions archives 6,000,000 entries (about 1.7 GB of
# files) and takes a minute or more: it runs `runs` times at 10 and 100
# versions and once at 300.
#
# The files are small (64-512 bytes in 1,033 folders), so that writing 300
# versions takes a minute or two: what a listing costs is in the records
# (one digest per file), not in the files' bytes. Written below
# ${TMPDIR:-/tmp} and removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
runs="${1:-5}"
cmake --build "$build" --target kivo-cli kivo_bench_corpus >/dev/null
baseKivo=""
[ -z "${KIVO_BASE_BUILD_DIR:-}" ] || baseKivo="$KIVO_BASE_BUILD_DIR/bin/kivo-cli"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-history.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
kivo="$build/bin/kivo-cli"
corpus="$build/bin/kivo_bench_corpus"
tree="$scratch/tree"
export HOME="$scratch/home"
unset USERPROFILE KIVO_VAULT
vault="$HOME/.kivo/ProjectVault"
git=(git --git-dir="$scratch/git" --work-tree="$tree" -c gc.auto=0 -c user.name=bench -c user.email=bench@localhost)
mkdir -p "$scratch/m" "$HOME"

source "$root/bench/measure.sh"
rows=()
# row LABEL SERIES REFERENCE: a row of one series against another (or "-").
row() {
  local t mem ratio="" r=""
  t=$(median "$2" 1) mem=$(median "$2" 2)
  if [ "$3" != "-" ]; then
    r=$(median "$3" 1)
    ratio=$(awk -v a="$t" -v b="$r" 'BEGIN {printf "%.1f", a / b}')
    r=$(awk -v b="$r" 'BEGIN {printf "%.3f s", b / 1e6}')
  fi
  rows+=("$(printf '%-40s %9s  %9s  %6s  %7s MB' "$1" "$(awk -v a="$t" 'BEGIN {printf "%.3f s", a / 1e6}')" \
    "$r" "$ratio" "$(awk -v m="$mem" 'BEGIN {printf "%.1f", m / 1024}')")")
}

# logs VERSIONS: the log rows at this history length.
logs() {
  local n=$1 r
  for ((r = 1; r <= runs; r++)); do
    measure "log$n" "$kivo" log history
    measure "gitlog$n" "${git[@]}" log
    measure "jsonlog$n" "$kivo" --json log history
    [ -z "$baseKivo" ] || measure "baselog$n" "$baseKivo" log history
  done
  for ((r = 1; r <= runs; r++)); do
    rm -f "$vault/.cache/records/"*.summaries.bin
    measure "coldlog$n" "$kivo" log history
  done
  for ((r = 1; r <= (runs + 1) / 2; r++)); do measure "fileslog$n" "$kivo" --json log history --files; done
  for ((r = 1; r <= runs; r++)); do
    measure "verify$n" "$kivo" verify history
    [ -z "$baseKivo" ] || measure "baseverify$n" "$baseKivo" verify history
  done
  local exports=$runs
  ((n < 300)) || exports=1
  for ((r = 1; r <= exports; r++)); do
    measure "export$n" "$kivo" export history "$scratch/export.zip"
    rm -f "$scratch/export.zip"
    [ -z "$baseKivo" ] || { measure "baseexport$n" "$baseKivo" export history "$scratch/export.zip"; rm -f "$scratch/export.zip"; }
  done
  row "log, $n versions" "log$n" "gitlog$n"
  row "  log right after a commit" "firstlog$n" "gitlog$n"
  row "  --json log" "jsonlog$n" "gitlog$n"
  row "  log, summary cache removed" "coldlog$n" "gitlog$n"
  row "  --json log --files (every digest)" "fileslog$n" "gitlog$n"
  [ -z "$baseKivo" ] || row "  log, base engine" "baselog$n" "gitlog$n"
  row "verify, $n versions" "verify$n" -
  [ -z "$baseKivo" ] || row "  verify, base engine" "baseverify$n" -
  row "export, $n versions ($exports run(s))" "export$n" -
  [ -z "$baseKivo" ] || row "  export, base engine" "baseexport$n" -
}

note "Writing 20,000 small files in 1,033 folders"
"$corpus" tree "$tree" 20000 1033 64 512 7
"$kivo" create "$tree" --name history >/dev/null
"${git[@]}" init -q
"${git[@]}" add -A
"${git[@]}" commit -qm "version 1"
note "Committing 300 versions of 10 edited files"
for ((v = 2; v <= 300; v++)); do
  "$corpus" modify "$tree" 10 "$v"
  "$kivo" commit history -m "version $v" >/dev/null
  "${git[@]}" add -A
  "${git[@]}" commit -qm "version $v"
  for n in 10 100 300; do
    if ((v > n - runs && v <= n)); then measure "firstlog$n" "$kivo" log history; fi
  done
  case $v in 10 | 100 | 300) note "Listing $v versions"; logs "$v" ;; esac
done

note "Disk usage against du -s"
project="$(ls -d "$vault/projects/"*)"
kivoBytes=$("$kivo" --json du history | sed -n 's/.*"bytes": *\([0-9]*\).*/\1/p')
duBytes=$(du -sB1 "$project" | cut -f1)
duApparent=$(du -sb "$project" | cut -f1)

note "Rolling back by one version: until the result is printed, and until kivo-cli exits"
# reported NAME COMMAND...: appends the microseconds until the command's first
# line of output and until it exits to the series NAME.
reported() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  "$@" | { read -r _ && date +%s%N >"$scratch/reported"; cat >/dev/null; }
  end=$(date +%s%N)
  echo "$((($(cat "$scratch/reported") - start) / 1000)) $(((end - start) / 1000))" >>"$scratch/m/$name"
}
previous() { "$kivo" --json log history | sed -n 's/^ *"version": "\(.*\)",$/\1/p' | sed -n 2p; }
for ((r = 1; r <= runs; r++)); do
  sync
  reported rollback "$kivo" rollback history "$(previous)" --yes
  [ -z "$baseKivo" ] || { sync; reported baserollback "$baseKivo" rollback history "$(previous)" --yes; }
  measure gitreset "${git[@]}" reset -q --hard HEAD~1
done
# rowPair LABEL SERIES: the two columns of a series of reported().
rowPair() {
  local a b r
  a=$(median "$2" 1) b=$(median "$2" 2) r=$(median gitreset 1)
  rows+=("$(printf '%-40s %9s  %9s  %6s  (until it exits %.3f s, %.1f)' "$1" \
    "$(awk -v a="$a" 'BEGIN {printf "%.3f s", a / 1e6}')" "$(awk -v b="$r" 'BEGIN {printf "%.3f s", b / 1e6}')" \
    "$(awk -v a="$a" -v b="$r" 'BEGIN {printf "%.1f", a / b}')" "$(awk -v a="$b" 'BEGIN {print a / 1e6}')" \
    "$(awk -v a="$b" -v b="$r" 'BEGIN {print a / b}')")")
}
rowPair "rollback by one version, until reported" rollback
[ -z "$baseKivo" ] || rowPair "  base engine" baserollback

echo
echo "kivo-cli log against git log, 20,000 files, median of $runs runs, $(nproc) cores, $(date +%F)"
printf '%-40s %9s  %9s  %6s  %10s\n' "operation" "kivo" "git" "ratio" "kivo peak"
for line in "${rows[@]}"; do echo "$line"; done
echo
printf 'disk usage, 300 versions: kivo-cli du %s bytes, du -s %s bytes (%s of it), du -s --apparent-size %s bytes\n' \
  "$kivoBytes" "$duBytes" "$(awk -v a="$kivoBytes" -v b="$duBytes" 'BEGIN {printf "%.3f", a / b}')" "$duApparent"
