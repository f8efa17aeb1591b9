#!/usr/bin/env bash
# Builds bench_large_documents and runs it on a 20 MB text file and a 10 MB RTF document, each in
# a process of its own, and prints one table: per step the handler's own time, the longest stall
# of the event loop after it, the time until the window was idle again, and the peak memory.
#   bench/large-documents.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
bash "$root/scripts/build.sh" "$build" >/dev/null
bench="$build/bin/bench_large_documents"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$bench" generate "$work" 2>/dev/null

rows=$(mktemp -p "$work")
for doc in large.txt large.rtf; do
    "$bench" run "$work/$doc" 2>"$work/stderr" >>"$rows" || {
        cat "$work/stderr" >&2
        exit 1
    }
done

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(free -g | awk '/^Mem:/ { print $2 }') GB; build: $build"
echo "files:   large.txt $(stat -c %s "$work/large.txt") bytes," \
    "large.rtf $(stat -c %s "$work/large.rtf") bytes"
{
    printf 'document\tstep\tstep ms\tlongest stall ms\tidle after ms\tpeak MB\n'
    cat "$rows"
} | column -t -s $'\t'
# A step freezes the window for the longer of its own time and the stall after it.
awk -F'\t' '{ f = $3 > $4 ? $3 : $4; if (f > worst) { worst = f; what = $1 " " $2 } }
    END { printf "longest freeze: %d ms (%s); goal: under 1000 ms\n", worst, what }' "$rows"
