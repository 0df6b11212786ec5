#!/usr/bin/env bash
# Benchmark harness (not a test). Runs kivo-cli and the reference commands side
# by side on the same deterministic trees, with the page cache warm, and prints
# for each operation the median time, the ratio to its reference, kivo-cli's
# peak memory (GNU time) and, for commits, the vault's disk growth next to that
# of rsync --link-dest (du, hard links counted once).
#
# Without KIVO_BENCH_QUICK it ends with the rows of bench/long_history.sh
# (log at 10, 100 and 300 versions, disk usage against du -s).
#
# Usage: bench/run.sh [runs]     (runs per operation, default 3)
#        KIVO_BENCH_LARGE=1 bench/run.sh [runs]   also the rows of bench/large_trees.sh
#                                                 (status and commit at 20,000, 100,000
#                                                 and 1,000,000 files against their
#                                                 floors and git: a long run, about
#                                                 12 GiB and tens of minutes)
#        KIVO_BENCH_QUICK=1 bench/run.sh [runs]   only the rows of the 20,000-file
#                                                 tree (no large files, no 100,000)
#        KIVO_BASE_BUILD_DIR=DIR bench/run.sh     also runs the kivo-cli built in DIR
#                                                 (an older engine, say from a
#                                                 `git worktree` of an earlier commit)
#                                                 on a copy of the tree in its own
#                                                 vault, turn about with this one, and
#                                                 prints first snapshot, commit and
#                                                 rollback against it
#
# Trees: 20,000 files of 1-64 KiB in 1,000 folders (about 650 MiB); 200 files
# of 2-8 MiB (about 1 GiB); 100,000 files of 0.1-2 KiB for peak memory. Needs
# about 6 GiB free below ${TMPDIR:-/tmp}; everything written there is removed
# at the end. Git runs with its repository outside the tree, so both tools see
# exactly the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
runs="${1:-3}"

mapfile -t benchPackages < <(grep -v '^\s*#' "$root/bench/packages.txt" | sed '/^\s*$/d')
"$root/scripts/install_deps.sh" "${benchPackages[@]}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target kivo-cli kivo_bench_corpus >/dev/null
baseBuild="${KIVO_BASE_BUILD_DIR:-}"
if [ -n "$baseBuild" ]; then
  [ -f "$baseBuild/build.ninja" ] || cmake -S "$baseBuild/.." -B "$baseBuild" -G Ninja \
    -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" -DKIVO_BUILD_DESKTOP=OFF
  cmake --build "$baseBuild" --target kivo-cli >/dev/null
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
kivo="$build/bin/kivo-cli"
corpus="$build/bin/kivo_bench_corpus"
tree="$scratch/tree"
export HOME="$scratch/home"
unset USERPROFILE
vault="$HOME/.kivo/ProjectVault"
git=(git --git-dir="$scratch/git" --work-tree="$tree" -c gc.auto=0 -c user.name=bench -c user.email=bench@localhost)
mkdir -p "$scratch/m" "$HOME"
# The base engine, when given: its own vault and its own copy of the tree, so
# that neither engine's rollback or cache changes what the other finds.
baseTree="$scratch/basetree"
baseKivo=(env HOME="$scratch/basehome" "$baseBuild/bin/kivo-cli")

source "$root/bench/measure.sh"
kib() { du -sk "$@" | awk '{s+=$1} END {print s}'; }

rows=()
# row LABEL KIVO REFERENCE TARGET NOTE: a table row from two series (or "-").
row() {
  local label=$1 ours=$2 ref=$3 target=$4 refName=$5 t r ratio mem
  t=$(median "$ours" 1)
  mem=$(median "$ours" 2)
  if [ "$ref" = "-" ]; then
    r="" ratio=""
  else
    r=$(median "$ref" 1)
    ratio=$(awk -v a="$t" -v b="$r" 'BEGIN {printf "%.2f", a / b}')
    r=$(awk -v b="$r" 'BEGIN {printf "%.3f s", b / 1e6}')
  fi
  rows+=("$(printf '%-34s %9s  %9s  %5s  %6s  %6s MB  %s' "$label" \
    "$(awk -v a="$t" 'BEGIN {printf "%.3f s", a / 1e6}')" "$r" "$ratio" "$target" \
    "$(awk -v m="$mem" 'BEGIN {printf "%.0f", m / 1024}')" "$refName")")
}

note "Writing the trees"
"$corpus" tree "$tree" 20000 1000 1024 65536 1
[ -z "$baseBuild" ] || { mkdir -p "$scratch/basehome"; cp -a "$tree" "$baseTree"; }
[ -n "${KIVO_BENCH_QUICK:-}" ] || "$corpus" tree "$scratch/large" 200 20 2097152 8388608 2
sync

# Each kivo-cli run that writes starts with the disk's write-back of earlier
# commands done (sync): kivo-cli waits for its own writes to reach the disk,
# and should not be timed waiting for those of cp, git or rsync.

# firstSnapshot NAME REFNAME TREE PROJECT [BASETREE]: kivo-cli create against
# cp -r, alternating which goes first; with BASETREE the base engine creates
# a project of that copy too, as series base_NAME.
firstSnapshot() {
  local r
  for ((r = 1; r <= runs; r++)); do
    "$kivo" delete "$4" --yes >/dev/null 2>&1 || true
    [ -z "${5:-}" ] || "${baseKivo[@]}" delete "$4" --yes >/dev/null 2>&1 || true
    rm -rf "$scratch/copy"
    if ((r % 2)); then
      sync
      measure "$1" "$kivo" create "$3" --name "$4"
      [ -z "${5:-}" ] || { sync; measure "base_$1" "${baseKivo[@]}" create "$5" --name "$4"; }
      measure "$2" cp -r "$3" "$scratch/copy"
    else
      measure "$2" cp -r "$3" "$scratch/copy"
      [ -z "${5:-}" ] || { sync; measure "base_$1" "${baseKivo[@]}" create "$5" --name "$4"; }
      sync
      measure "$1" "$kivo" create "$3" --name "$4"
    fi
  done
  rm -rf "$scratch/copy"
}

note "First snapshot of 20,000 files (kivo-cli create) against cp -r"
firstSnapshot first cp "$tree" bench ${baseBuild:+"$baseTree"}

note "Preparing git and rsync"
"${git[@]}" init -q
"${git[@]}" add -A
"${git[@]}" commit -qm base
mkdir -p "$scratch/rsync"
rsync -a "$tree/" "$scratch/rsync/0/"

note "Status with nothing changed"
"$kivo" status bench >/dev/null
"${git[@]}" status --porcelain >/dev/null
for ((r = 1; r <= 2 * runs; r++)); do
  measure status "$kivo" status bench
  measure gitstatus "${git[@]}" status --porcelain
done

note "The floor of a status: find printing every file's status"
for ((r = 1; r <= runs; r++)); do
  measure findstat find "$tree" -type f -printf '%s %T@ %C@ %i %p\n'
done

note "Status after 10 modified files"
"$corpus" modify "$tree" 10 1
"$kivo" status bench >/dev/null
"${git[@]}" status --porcelain >/dev/null
for ((r = 1; r <= 2 * runs; r++)); do
  measure status10 "$kivo" status bench
  measure gitstatus10 "${git[@]}" status --porcelain
done

note "Nine commits of 10 modified files each"
for ((c = 1; c <= 9; c++)); do
  "$corpus" modify "$tree" 10 $((c + 1))
  [ -z "$baseBuild" ] || "$corpus" modify "$baseTree" 10 $((c + 1))
  if [ -n "$baseBuild" ] && ((c % 2)); then sync; measure base_commit "${baseKivo[@]}" commit bench -m "commit $c"; fi
  before=$(kib "$vault")
  sync
  measure commit "$kivo" commit bench -m "commit $c"
  echo "$(($(kib "$vault") - before))" >>"$scratch/m/vaultgrowth"
  if [ -n "$baseBuild" ] && ! ((c % 2)); then sync; measure base_commit "${baseKivo[@]}" commit bench -m "commit $c"; fi
  measure gitcommit sh -c '"$@" add -A && "$@" commit -qm change' sh "${git[@]}"
  before=$(kib "$scratch/rsync")
  rsync -a --link-dest="$scratch/rsync/$((c - 1))" "$tree/" "$scratch/rsync/$c/"
  echo "$(($(kib "$scratch/rsync") - before))" >>"$scratch/m/rsyncgrowth"
done

note "Verifying 10 versions against hashing the distinct stored files once"
find "$vault/projects" -path '*/versions/*/files/*' -type f -printf '%D:%i %p\n' | sort -u -k1,1 |
  cut -d' ' -f2- >"$scratch/distinct"
for ((r = 1; r <= runs; r++)); do
  measure verify "$kivo" verify bench
  measure sha256sum sh -c 'xargs -d "\n" -P2 -n 500 sha256sum <"$1"' sh "$scratch/distinct"
  measure openssl sh -c '"$1" hash 2 <"$2"' sh "$corpus" "$scratch/distinct"
done

note "Rolling back by one version"
for ((r = 1; r <= runs; r++)); do
  if [ -n "$baseBuild" ] && ((r % 2)); then sync; measure base_rollback "${baseKivo[@]}" rollback bench "1.0.$((9 - r))" --yes; fi
  sync
  measure rollback "$kivo" rollback bench "1.0.$((9 - r))" --yes
  if [ -n "$baseBuild" ] && ! ((r % 2)); then sync; measure base_rollback "${baseKivo[@]}" rollback bench "1.0.$((9 - r))" --yes; fi
  measure gitreset "${git[@]}" reset -q --hard HEAD~1
done

# Last of the 20,000-file rows: linking the tree's files changes their
# status-change time, which every tool's cache of file digests then distrusts.
note "The floors of a snapshot's links and of its removal: cp -al of the tree, rm -rf of that copy"
for ((r = 1; r <= runs; r++)); do
  sync
  measure cpal cp -al "$tree" "$scratch/linked"
  sync
  measure rmrf rm -rf "$scratch/linked"
done

quick="${KIVO_BENCH_QUICK:-}"
if [ -z "$quick" ]; then
  note "200 files of 2-8 MiB: first snapshot against cp -r, verification against hashing"
  firstSnapshot largefirst largecp "$scratch/large" large
  find "$scratch/large" -type f >"$scratch/largefiles"
  for ((r = 1; r <= runs; r++)); do
    measure largeverify "$kivo" verify large
    measure largeopenssl sh -c '"$1" hash 2 <"$2"' sh "$corpus" "$scratch/largefiles"
  done

  note "Peak memory of status on 100,000 files"
  "$corpus" tree "$scratch/tree100k" 100000 5000 100 2048 3
  "$kivo" create "$scratch/tree100k" --name wide >/dev/null
  for ((r = 1; r <= runs; r++)); do measure status100k "$kivo" status wide; done
fi

row "status, nothing changed" status gitstatus "1.0" "git status"
row "status, 10 files modified" status10 gitstatus10 "1.2" "git status"
row "commit of 10 modified files" commit gitcommit "1.0" "git add -A && git commit"
row "first snapshot" first cp "1.5" "cp -r"
row "verify 10 versions" verify sha256sum "1.2" "sha256sum -P2, distinct files"
row "verify 10 versions" verify openssl "" "OpenSSL, 2 threads, distinct files"
row "rollback by one version" rollback gitreset "" "git reset --hard HEAD~1"
row "  floor: find -printf, every file" findstat gitstatus "" "git status (a status walks as much)"
row "  floor: cp -al of the tree" cpal gitcommit "" "git add -A && git commit (a commit links as much)"
row "  floor: rm -rf of that copy" rmrf gitreset "" "git reset --hard HEAD~1 (a rollback removes as much)"
if [ -z "$quick" ]; then
  row "first snapshot, 200 large files" largefirst largecp "1.5" "cp -r"
  row "verify, 200 large files" largeverify largeopenssl "" "OpenSSL, 2 threads"
  row "status, 100,000 files" status100k - "" "target: peak ≤ 60 MB"
fi

echo
echo "kivo-cli against reference commands, median of $runs or more runs, $(nproc) cores, $(date +%F)"
printf '%-34s %9s  %9s  %5s  %6s  %9s  %s\n' "operation" "kivo" "reference" "ratio" "target" "kivo peak" "reference command"
for line in "${rows[@]}"; do echo "$line"; done
growth=$(sort -n "$scratch/m/vaultgrowth" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
rgrowth=$(sort -n "$scratch/m/rsyncgrowth" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
record=$(du -sk "$vault/projects/"*/versions/1.0.1/meta.json | awk '{print $1}')
if [ -n "$baseBuild" ]; then
  echo
  echo "against the base engine ($baseBuild), same run, turn about, median of $runs or more runs"
  for series in first commit rollback; do
    t=$(median "$series" 1) b=$(median "base_$series" 1)
    printf '%-34s %9s  %9s  %5s\n' "$series" "$(awk -v a="$t" 'BEGIN {printf "%.3f s", a / 1e6}')" \
      "$(awk -v a="$b" 'BEGIN {printf "%.3f s", a / 1e6}')" "$(awk -v a="$t" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
  done
fi
printf '%-34s %6s KiB  %6s KiB  %5s  %6s  (rsync -a --link-dest)\n' "disk growth per commit" "$growth" "$rgrowth" \
  "$(awk -v a="$growth" -v b="$rgrowth" 'BEGIN {printf "%.2f", a / b}')" ""
printf '%-34s %6s KiB  %6s KiB  %5s  %6s  (without its %s KiB version record)\n' "  beyond the version record" \
  "$((growth - record))" "$rgrowth" "$(awk -v a="$((growth - record))" -v b="$rgrowth" 'BEGIN {printf "%.2f", a / b}')" \
  "1.2" "$record"

# The rows that grow with the history and with file size, in runs of their
# own: log at 10, 100 and 300 versions and disk usage against du -s; verify
# at 10, 100 and 300 versions; a 1 MiB change of a 2 GiB file on ext4 and btrfs.
if [ -z "$quick" ]; then
  echo
  "$root/bench/long_history.sh" "$runs"
  KIVO_BASE_BUILD_DIR="$baseBuild" "$root/bench/verify_history.sh" "$runs"
  "$root/bench/large_file.sh" "$runs"
fi
# Status and commit at 20k, 100k and 1M files against their floors: a long
# run by hand (the trees take minutes and about 12 GiB).
[ -z "${KIVO_BENCH_LARGE:-}" ] || { echo; "$root/bench/large_trees.sh" "$runs"; }
