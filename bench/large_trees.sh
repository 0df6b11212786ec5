#!/usr/bin/env bash
# Benchmark (not a test; a long run, by hand): status with nothing changed and
# commits of 10 modified files on trees of 20,000, 100,000 and 1,000,000
# files, each next to its floor and to git, with peak memory (GNU time).
#
#   status   against find printing every file's status (the walk a status
#            needs) and git status --porcelain;
#   commit   against the layout floor, bench/layout_floor.cpp (walk, one
#            folder per folder, one hard link per file, a record of every
#            digest written, one sync of the file system), and git add -A &&
#            git commit of the same 10 edits.
#
# Usage: bench/large_trees.sh [runs] [file counts...]
#            runs per operation (default 3); file counts default to
#            "20000 100000 1000000"
#        KIVO_LARGE_TREES_DIR=DIR bench/large_trees.sh ...
#            keeps each tree, its project and its git repository in DIR and
#            reuses them on the next run (the 1,000,000-file tree takes minutes
#            and about 12 GiB to set up: tree, first snapshot, git objects)
#        KIVO_BASE_CLI=FILE bench/large_trees.sh ...
#            also times FILE (a kivo-cli built from the engine before a change)
#            on the same trees and vaults, turn about with this build, and
#            prints its median beside this build's
#
# Trees: 20,000 files of 1-64 KiB in 1,000 folders (the tree of run.sh);
# 100,000 files of 0.1-2 KiB in 5,000 folders; 1,000,000 files of 0.1-1 KiB
# in 10,000 folders. Git runs with its repository outside the tree, so both
# tools see exactly the same files. The floor links from the latest snapshot,
# so the working files keep their status-change times.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
runs="${1:-3}"
shift || true
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(20000 100000 1000000)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" -DKIVO_BUILD_DESKTOP=OFF
fi
cmake --build "$build" --target kivo-cli kivo_bench_corpus kivo_bench_layout_floor >/dev/null
kivo="$build/bin/kivo-cli"
corpus="$build/bin/kivo_bench_corpus"
floor="$build/bin/kivo_bench_layout_floor"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-large.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
keep="${KIVO_LARGE_TREES_DIR:-$scratch/trees}"
mkdir -p "$keep" "$scratch/m"
unset USERPROFILE

source "$root/bench/measure.sh"
seconds() { awk -v a="$1" 'BEGIN {printf "%.3f s", a / 1e6}'; }
megabytes() { awk -v m="$1" 'BEGIN {printf "%.0f MB", m / 1024}'; }

base_cli="${KIVO_BASE_CLI:-}"

rows=()
# row LABEL OURS REFERENCE TARGET [BEFORE]: kivo's median time and peak against
# a reference's, and the engine before's median time, peak and ratio.
row() {
  local t r before=""
  t=$(median "$2" 1) r=$(median "$3" 1)
  if [ -n "${5:-}" ] && [ -f "$scratch/m/$5" ]; then
    local b
    b=$(median "$5" 1)
    before="$(printf '%10s %7s  %5s' "$(seconds "$b")" "$(megabytes "$(median "$5" 2)")" \
      "$(awk -v a="$b" -v c="$r" 'BEGIN {printf "%.2f", a / c}')")"
  fi
  rows+=("$(printf '%-28s %10s %7s  %10s %7s  %5s  %5s  %s' "$1" "$(seconds "$t")" "$(megabytes "$(median "$2" 2)")" \
    "$(seconds "$r")" "$(megabytes "$(median "$3" 2)")" "$(awk -v a="$t" -v b="$r" 'BEGIN {printf "%.2f", a / b}')" "$4" \
    "$before")")
}

for files in "${sizes[@]}"; do
  case "$files" in
    20000) shape=(1000 1024 65536 1) ;;
    100000) shape=(5000 100 2048 3) ;;
    *) shape=($((files / 100)) 100 1024 4) ;;
  esac
  base="$keep/$files"
  tree="$base/tree"
  export HOME="$base/home"
  git=(git --git-dir="$base/git" --work-tree="$tree" -c gc.auto=0 -c user.name=bench -c user.email=bench@localhost)
  if [ ! -f "$base/ready" ]; then
    note "Setting up $files files: tree, first snapshot, git repository"
    rm -rf "$base"
    mkdir -p "$HOME"
    "$corpus" tree "$tree" "$files" "${shape[@]}"
    "$kivo" create "$tree" --name large >/dev/null
    echo large >"$base/project"
    "${git[@]}" init -q
    "${git[@]}" add -A
    "${git[@]}" commit -qm base
    echo 0 >"$base/ready"
  fi
  round=$(cat "$base/ready")
  project=$(cat "$base/project")
  versions="$(echo "$HOME"/.kivo/ProjectVault/projects/*/versions)"

  note "$files files: commits of 10 modified files, the layout floor, git add -A && git commit"
  "$kivo" status "$project" >/dev/null
  for ((r = 1; r <= runs; r++)); do
    round=$((round + 1))
    "$corpus" modify "$tree" 10 "$((files + round))"
    sync
    measure "commit$files" "$kivo" commit "$project" -m "commit $round"
    echo "$round" >"$base/ready"
    latest="$versions/$(ls -t "$versions" | head -n 1)"
    rm -rf "$base/floor"
    mkdir -p "$base/floor"
    sync
    measure "floor$files" "$floor" "$latest/files" "$base/floor/version"
    measure "git$files" sh -c '"$@" add -A && "$@" commit -qm change' sh "${git[@]}"
    if [ -n "$base_cli" ]; then
      round=$((round + 1))
      "$corpus" modify "$tree" 10 "$((files + round))"
      sync
      measure "basecommit$files" "$base_cli" commit "$project" -m "commit $round"
      echo "$round" >"$base/ready"
      "${git[@]}" add -A && "${git[@]}" commit -qm change
    fi
  done
  rm -rf "$base/floor"

  note "$files files: status with nothing changed, find printing every file's status, git status"
  "$kivo" status "$project" >/dev/null
  "${git[@]}" status --porcelain >/dev/null
  for ((r = 1; r <= runs; r++)); do
    measure "status$files" "$kivo" status "$project"
    measure "find$files" find "$tree/" -type f -printf '%s %T@ %C@ %i %p\n'
    measure "gitstatus$files" "${git[@]}" status --porcelain
    [ -z "$base_cli" ] || measure "basestatus$files" "$base_cli" status "$project"
  done
  row "status, $files files" "status$files" "find$files" "1.0" "basestatus$files"
  row "  against git status" "status$files" "gitstatus$files" ""
  row "commit, $files files" "commit$files" "floor$files" "1.1" "basecommit$files"
  row "  against git commit" "commit$files" "git$files" ""
done

echo
echo "kivo-cli on large trees against their floors and git, median of $runs runs, $(nproc) cores, $(date +%F)"
printf '%-28s %10s %7s  %10s %7s  %5s  %5s  %s\n' "operation" "kivo" "peak" "reference" "peak" "ratio" "target" \
  "${base_cli:+    before    peak  ratio}"
for line in "${rows[@]}"; do echo "$line"; done
echo "references: status against find -printf of every file (its floor), commit against bench/layout_floor.cpp"
