#!/usr/bin/env bash
# Benchmark (not a test): what a commit costs after 1 MiB of a 2 GiB file
# changed in place, with the vault and the working folder on one ext4 and on
# one btrfs (each an image on a loop device: needs root, skipped otherwise).
# Prints the commit's median time, its peak memory (GNU time) and the disk
# space the change and the commit took together (free space before and
# after, synced); the floor is the 1 MiB changed.
#
# Usage: bench/large_file.sh [commits]   (commits per file system, default 3)
# Needs about 11 GiB free below ${TMPDIR:-/tmp} (sparse images); removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KIVO_BUILD_DIR:-$root/build}"
commits="${1:-3}"
if [ "$(id -u)" -ne 0 ]; then
  echo "large-file rows skipped: they need root (to attach loop devices and mount them)"
  exit 0
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target kivo-cli >/dev/null
kivo="$build/bin/kivo-cli"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kivo-bench.XXXXXX")"
mnt="$scratch/mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$mnt"
avail() { sync; df -B1 --output=avail "$mnt" | tail -n 1; }

lines=()
for fs in ext4 btrfs; do
  rm -f "$scratch/img"
  truncate -s 16G "$scratch/img"
  case $fs in
    ext4) mkfs.ext4 -q -F "$scratch/img" ;;
    btrfs) mkfs.btrfs -q -f "$scratch/img" >/dev/null ;;
  esac
  if ! mount -o loop "$scratch/img" "$mnt" 2>"$scratch/err"; then
    lines+=("$(printf '%-6s skipped: %s' "$fs" "$(head -n 1 "$scratch/err")")")
    continue
  fi
  export HOME="$mnt/home"
  unset USERPROFILE
  mkdir -p "$HOME/work"
  head -c 2G /dev/urandom >"$HOME/work/large.db"
  "$kivo" create "$HOME/work" --name large >/dev/null
  : >"$scratch/m"
  for ((c = 1; c <= commits; c++)); do
    before=$(avail)
    head -c 1M /dev/urandom | dd of="$HOME/work/large.db" bs=1M seek=$((c * 300)) conv=notrunc status=none
    sync
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$scratch/rss" "$kivo" commit large -m "changed 1 MiB" >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(tail -n 1 "$scratch/rss") $(((before - $(avail)) / 1024))" >>"$scratch/m"
  done
  median() { sort -n -k"$1" "$scratch/m" | awk -v c="$1" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
  lines+=("$(printf '%-6s commit %7.3f s  peak %4d MB  disk +%8d KiB per commit  (floor: 1024 KiB)' "$fs" \
    "$(median 1 | awk '{print $1 / 1e6}')" "$(($(median 2) / 1024))" "$(median 3)")")
  umount "$mnt"
done
echo
echo "1 MiB changed in place in a 2 GiB file, then a commit; median of $commits, $(nproc) cores, $(date +%F)"
for line in "${lines[@]}"; do echo "$line"; done
