#!/usr/bin/env bash
# Benchmark (not a test): verify as the history grows. Builds a history of the
# 20,000-file tree of bench/run.sh (about 650 MiB) with 10 files edited in
# place per commit and, at 10, 100 and 300 versions, runs `kivo-cli verify`
# against its floor, hashing each distinct stored file once (OpenSSL, 2
# threads), and prints the median time and the peak memory (GNU time) next to
# the size of one version record. Verify should grow with the distinct data,
# and its peak memory not at all.
#
# Usage: bench/verify_history.sh [runs]           (runs per point, default 3)
#        KIVO_BASE_BUILD_DIR=DIR ...               also runs the kivo-cli built in
#                                                  DIR on the same vault (an older
#                                                  engine), turn about with this one
# Needs about 1 GiB free below ${TMPDIR:-/tmp}; removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
runs="${1:-3}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target kivo-cli kivo_bench_corpus >/dev/null
baseBuild="${KIVO_BASE_BUILD_DIR:-}"
[ -z "$baseBuild" ] || cmake --build "$baseBuild" --target kivo-cli >/dev/null

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
kivo="$build/bin/kivo-cli"
corpus="$build/bin/kivo_bench_corpus"
tree="$scratch/tree"
export HOME="$scratch/home"
unset USERPROFILE
mkdir -p "$HOME"

# point ENGINE VERSIONS: the median wall time (s) and peak memory (MB) of
# `runs` runs of ENGINE's verify, after one warm-up run.
point() {
  local engine=$1 r start end
  "$engine" verify history >/dev/null
  : >"$scratch/point"
  for ((r = 1; r <= runs; r++)); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$scratch/rss" "$engine" verify history >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(tail -n 1 "$scratch/rss")" >>"$scratch/point"
  done
  printf '%.3f s %6.0f MB' "$(median 1 | awk '{print $1 / 1e6}')" "$(median 2 | awk '{print $1 / 1024}')"
}
# median COLUMN: the median of one column of the last point's runs.
median() { sort -n -k"$1" "$scratch/point" | awk -v c="$1" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
floor() {
  find "$HOME/.kivo/ProjectVault/projects" -path '*/versions/*/files/*' -type f -printf '%D:%i %p\n' |
    sort -u -k1,1 | cut -d' ' -f2- >"$scratch/distinct"
  local r start end
  : >"$scratch/point"
  for ((r = 1; r <= runs; r++)); do
    start=$(date +%s%N)
    "$corpus" hash 2 <"$scratch/distinct" >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))" >>"$scratch/point"
  done
  printf '%.3f s' "$(median 1 | awk '{print $1 / 1e6}')"
}

"$corpus" tree "$tree" 20000 1000 1024 65536 1
"$kivo" create "$tree" --name history >/dev/null
versions=1
lines=()
for target in 10 100 300; do
  echo "$(date +%T) building the history up to $target versions" >&2
  while ((versions < target)); do
    "$corpus" modify "$tree" 10 $((versions + 1))
    "$kivo" commit history -m "commit $versions" >/dev/null
    versions=$((versions + 1))
  done
  sync
  line="$(printf '%4d versions  kivo %s' "$target" "$(point "$kivo")")"
  [ -z "$baseBuild" ] || line+="$(printf '  base %s' "$(point "$baseBuild/bin/kivo-cli")")"
  lines+=("$line  floor $(floor)")
done
record=$(du -k "$HOME/.kivo/ProjectVault/projects/"*/versions/1.0.1/meta.json | awk '{print $1}')
echo
echo "verify as the history grows, median of $runs runs, $(nproc) cores, $(date +%F)"
echo "(time and peak memory; floor: OpenSSL, 2 threads, each distinct stored file once; one record: $record KiB)"
for line in "${lines[@]}"; do echo "$line"; done
