#!/usr/bin/env bash
# Times `dedid-convert --to text` against `unrtf --text` on the same files, side by side in one
# run: RUNS runs of each, the two programs taking turns, so that a machine busy with other work
# slows both alike. Prints the median wall-clock and CPU time (user and system) of each, their
# ratios and each program's peak memory. Without FILE: big.rtf, and a 100 MB RTF of big.rtf's
# body repeated (bench/repeat-rtf.sh), each against its goal.
#   bench/convert-vs-unrtf.sh [BUILD_DIR] [FILE] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
file=${2:-}
runs=${3:-5}
big="$root/../shared/corpus/rtf/large/generated/big.rtf"
convert="$build/bin/dedid-convert"
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 1; }
command -v unrtf >/dev/null || { echo "unrtf is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$file" ]; then
    files=("$file")
    goals=("")
else
    bash "$root/bench/repeat-rtf.sh" "$big" 100 "$work/big100.rtf"
    files=("$big" "$work/big100.rtf")
    goals=(10 20)
fi
for f in "${files[@]}"; do [ -r "$f" ] || { echo "cannot read $f" >&2; exit 1; }; done

# Appends "WALL CPU" in seconds (bash's clock and the kernel's count of the child's user and
# system time, to the millisecond) of one run of the command to the file $1.
timed() {
    local out=$1
    shift
    local TIMEFORMAT='%3R %3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>"$work/time"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time" >>"$out"
}
# The median of column $2 of file $1.
median() {
    sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
        END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
peak_mb() {
    /usr/bin/time -o "$work/peak" -f '%M' "$@" >/dev/null 2>&1 || true
    awk '{ printf "%d", $1 / 1024 }' "$work/peak"
}

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs:    $runs of each, taking turns; medians"
echo "ours:    $convert --to text FILE"
echo "unrtf:   unrtf --text FILE ($(unrtf --version 2>&1 | head -1))"
{
    printf 'file\tMB\tours wall s\tours CPU s\tunrtf wall s\tunrtf CPU s\tspeed-up wall\tspeed-up CPU\tpeak MB ours/unrtf\tgoal\n'
    for i in "${!files[@]}"; do
        f=${files[$i]}
        rm -f "$work/ours" "$work/theirs"
        for ((r = 0; r < runs; r++)); do
            timed "$work/ours" "$convert" --to text "$f"
            timed "$work/theirs" unrtf --text "$f"
        done
        ours_wall=$(median "$work/ours" 1) ours_cpu=$(median "$work/ours" 2)
        theirs_wall=$(median "$work/theirs" 1) theirs_cpu=$(median "$work/theirs" 2)
        goal=${goals[$i]}
        verdict=""
        if [ -n "$goal" ]; then
            verdict=$(awk -v a="$ours_wall" -v b="$theirs_wall" -v g="$goal" \
                'BEGIN { printf "%dx (wall): %s", g, (b / a >= g ? "met" : "missed") }')
        fi
        printf '%s\t%.1f\t%s\t%s\t%s\t%s\t%s\t%s\t%s/%s\t%s\n' "$(basename "$f")" \
            "$(awk -v s="$(stat -c %s "$f")" 'BEGIN { print s / 1048576 }')" \
            "$ours_wall" "$ours_cpu" "$theirs_wall" "$theirs_cpu" \
            "$(awk -v a="$ours_wall" -v b="$theirs_wall" 'BEGIN { printf "%.1fx", b / a }')" \
            "$(awk -v a="$ours_cpu" -v b="$theirs_cpu" 'BEGIN { printf "%.1fx", (a > 0 ? b / a : 0) }')" \
            "$(peak_mb "$convert" --to text "$f")" "$(peak_mb unrtf --text "$f")" "$verdict"
    done
} | column -t -s $'\t'
