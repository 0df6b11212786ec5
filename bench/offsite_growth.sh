#!/usr/bin/env bash
# Benchmark (not a test): how much an off-site copy (a local restic
# repository) grows per pushed version, against what the vault grows by, for
# two kinds of change:
#   - 10 files edited in a tree of 20,000 files in 1,000 folders (650 MB);
#   - 1 MiB changed in place in a 2 GiB file.
# Each round edits, commits and pushes, and measures the repository and the
# vault (du -sb, so a hard-linked copy counts once) before and after; the
# median of the rounds is printed.
#
# Usage: bench/offsite_growth.sh [rounds]   (default 3)
# Needs restic on PATH and about 12 GiB free below ${TMPDIR:-/tmp}; all of it
# is removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
rounds="${1:-3}"
command -v restic >/dev/null || { echo "off-site rows skipped: restic is not installed"; exit 0; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target kivo-cli kivo_bench_corpus >/dev/null
kivo="$build/bin/kivo-cli"
corpus="$build/bin/kivo_bench_corpus"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-offsite.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export KIVO_VAULT="$scratch/vault"
printf 'bench password\n' >"$scratch/password"
chmod 600 "$scratch/password"
size() { du -sb "$1" | cut -f1; }

# measure NAME CHANGE...: `rounds` times runs CHANGE, commits NAME and pushes
# it; prints the median growth of the repository and of the vault in KiB.
measure() {
  local name=$1
  shift
  : >"$scratch/m"
  for ((r = 1; r <= rounds; r++)); do
    local repoBefore vaultBefore
    repoBefore=$(size "$scratch/repo")
    vaultBefore=$(size "$KIVO_VAULT")
    "$@" "$r"
    "$kivo" commit "$name" -m "round $r" >/dev/null
    "$kivo" push "$name" --remote bench --password-file "$scratch/password" >/dev/null
    echo "$((($(size "$scratch/repo") - repoBefore) / 1024)) $((($(size "$KIVO_VAULT") - vaultBefore) / 1024))" \
      >>"$scratch/m"
  done
  local repo vault
  repo=$(sort -n -k1 "$scratch/m" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
  vault=$(sort -n -k2 "$scratch/m" | awk '{v[NR]=$2} END {print v[int((NR+1)/2)]}')
  echo "$repo $vault"
}

"$kivo" remote add bench "$scratch/repo" --password-file "$scratch/password" >/dev/null

"$corpus" tree "$scratch/tree" 20000 1000 1024 65536 1
"$kivo" create "$scratch/tree" --name tree >/dev/null
"$kivo" push tree --remote bench --password-file "$scratch/password" >/dev/null
editTen() { "$corpus" modify "$scratch/tree" 10 "$1"; }
read -r treeRepo treeVault < <(measure tree editTen)

mkdir -p "$scratch/large"
head -c 2G /dev/urandom >"$scratch/large/large.db"
"$kivo" create "$scratch/large" --name large >/dev/null
"$kivo" push large --remote bench --password-file "$scratch/password" >/dev/null
changeOneMiB() {
  head -c 1M /dev/urandom | dd of="$scratch/large/large.db" bs=1M seek=$(($1 * 300)) conv=notrunc status=none
}
read -r largeRepo largeVault < <(measure large changeOneMiB)

echo
echo "Growth per pushed version, median of $rounds, restic $(restic version | cut -d' ' -f2), $(nproc) cores, $(date +%F)"
printf '%-44s repository +%8d KiB  vault +%8d KiB  (target: repository <= 1024 KiB)\n' \
  "10 files edited of 20,000" "$treeRepo" "$treeVault"
printf '%-44s repository +%8d KiB  vault +%8d KiB  (target: repository <= 8192 KiB)\n' \
  "1 MiB changed in place in a 2 GiB file" "$largeRepo" "$largeVault"
