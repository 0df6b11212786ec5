#!/usr/bin/env bash
# Benchmark (not a test): snapshots a working folder of 10,000 small files and
# one 1 GiB file, verifies the snapshot and rescans the folder, in a temporary
# HOME, and reports the timings and the peak memory (GNU time). Needs about
# 2.2 GiB free below ${TMPDIR:-/tmp}.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target kivo_bench_large_commit

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
work="$scratch/work"
mkdir -p "$work" "$scratch/home"

echo "Creating 10,000 small files and a 1 GiB file in $work"
for d in $(seq -w 0 99); do
  mkdir "$work/dir$d"
  for f in $(seq -w 0 99); do printf 'small file %s/%s\n' "$d" "$f" > "$work/dir$d/file$f.txt"; done
done
head -c 1G /dev/urandom > "$work/large.bin"
sync

echo "Running the snapshot, the verification and the rescan"
status=0
env -u USERPROFILE HOME="$scratch/home" /usr/bin/time -v -o "$scratch/time.txt" \
  "$build/bin/kivo_bench_large_commit" "$work" || status=$?
grep -E "Elapsed \(wall clock\)|Maximum resident set size|User time|System time" "$scratch/time.txt"
exit "$status"
