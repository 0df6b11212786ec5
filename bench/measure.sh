# The timing helpers the bench scripts share; source it once "$scratch" (the
# script's temporary folder, holding the series in "$scratch/m") is set.

# measure NAME COMMAND...: runs the command once and appends its wall time in
# microseconds and its peak resident memory in KiB to the series NAME.
measure() {
  local name=$1 start end
  shift
  mkdir -p "$scratch/m"
  start=$(date +%s%N)
  if ! /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null 2>"$scratch/stderr"; then
    echo "failed: $*" >&2
    cat "$scratch/stderr" >&2
    exit 1
  fi
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(tail -n 1 "$scratch/rss")" >>"$scratch/m/$name"
}
# median NAME COLUMN: the median of one column of a series.
median() { sort -n -k"$2" "$scratch/m/$1" | awk -v c="$2" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
# note TEXT...: a time-stamped progress line on standard error.
note() { echo "$(date +%T) $*" >&2; }
