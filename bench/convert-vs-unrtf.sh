#!/usr/bin/env bash
# Times `dedid-convert --to text` against `unrtf --text` on the same file, side by side in one
# run: the best of several runs of each, wall clock, with peak memory.
#   bench/convert-vs-unrtf.sh [BUILD_DIR] [FILE] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
file=${2:-"$root/../shared/corpus/rtf/large/generated/big.rtf"}
runs=${3:-5}
convert="$build/bin/dedid-convert"
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 1; }
command -v unrtf >/dev/null || { echo "unrtf is not installed" >&2; exit 1; }
[ -r "$file" ] || { echo "cannot read $file" >&2; exit 1; }

timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

# Prints "SECONDS KILOBYTES": the fastest wall-clock time of $runs runs of the command (from
# bash's microsecond clock; /usr/bin/time counts only hundredths), and its peak memory.
best() {
    local best_us="" start end us kb=""
    for ((i = 0; i < runs; i++)); do
        start=${EPOCHREALTIME/[.,]/}
        "$@" >/dev/null 2>&1
        end=${EPOCHREALTIME/[.,]/}
        us=$((end - start))
        if [ -z "$best_us" ] || [ "$us" -lt "$best_us" ]; then
            best_us=$us
        fi
    done
    /usr/bin/time -o "$timing" -f '%M' "$@" >/dev/null 2>&1
    read -r kb <"$timing"
    awk -v us="$best_us" -v kb="$kb" 'BEGIN { printf "%.4f %s\n", us / 1e6, kb }'
}

read -r ours ours_kb <<<"$(best "$convert" --to text "$file")"
read -r theirs theirs_kb <<<"$(best unrtf --text "$file")"
echo "file:          $file ($(stat -c %s "$file") bytes)"
echo "machine:       $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "dedid-convert: ${ours} s, ${ours_kb} KB peak  ($convert --to text FILE)"
echo "unrtf:         ${theirs} s, ${theirs_kb} KB peak  (unrtf --text FILE, $(unrtf --version 2>&1 | head -1))"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "speed-up:      %.1fx (goal: at least 20x)\n", b / a }'
