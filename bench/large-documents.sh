#!/usr/bin/env bash
# Large documents side by side in one run: this editor, a bare QPlainTextEdit, FeatherPad and
# mousepad on a 20 MB text file; this editor on RTF of 3.4, 10 and 30 MB; dedid-convert against
# unrtf on the 30 MB and a 100 MB RTF (big.rtf's body repeated, beyond what the editor opens).
#   bench/large-documents.sh [BUILD_DIR]
#
# The programs run on the X platform under a private Xvfb with openbox, so that Qt fills the
# primary selection at every change of the selection as it does on a desktop. Inside this
# editor and the bare widget (bench_large_documents) every key is timed until the editor's
# viewport has been painted after it (ctrl+End until the end is shown), a heartbeat timer gives
# each step's longest stall of the event loop, and the window is idle once the process has used
# little CPU for a second. The peers are timed from outside: a step lasts until the process has used no
# CPU for 300 ms (10 ms resolution, the kernel's tick), which is when their window is idle.
# FeatherPad, mousepad, unrtf, Xvfb, openbox and xdotool are installed here when missing: they
# are the benchmark's own, not the editor's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
big="$root/../shared/corpus/rtf/large/generated/big.rtf"

missing=()
for pair in featherpad:featherpad mousepad:mousepad unrtf:unrtf Xvfb:xvfb openbox:openbox \
    xdotool:xdotool xprop:x11-utils; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
fi

bash "$root/scripts/build.sh" "$build" >/dev/null
bench="$build/bin/bench_large_documents"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The X display, or the offscreen platform (no primary selection) when there is no Xvfb.
platform=offscreen
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q '[0-9]' "$work/display" && break; sleep 0.05; done
    export DISPLAY=:$(tr -dc 0-9 <"$work/display")
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
    platform=xcb
fi
export QT_QPA_PLATFORM=$platform

# The documents: the generator's text and RTF, and big.rtf's body repeated to a size in MB.
"$bench" generate "$work" 2>/dev/null
bash "$root/bench/repeat-rtf.sh" "$big" 30 "$work/big30.rtf"
bash "$root/bench/repeat-rtf.sh" "$big" 100 "$work/big100.rtf"
cp "$big" "$work/big.rtf"
chmod u+w "$work"/*

rows="$work/rows"
: >"$rows"
: >"$work/notes"
# Each run on a fresh copy, as a run types into the document and saves it.
inside() {
    local mode=$1 doc=$2
    cp "$work/$doc" "$work/run-$doc"
    chmod u+w "$work/run-$doc"
    # A run whose steps did not all take effect says so; its figures stay, marked.
    "$bench" "$mode" "$work/run-$doc" 2>"$work/stderr" | sed "s/run-$doc/$doc/" >>"$rows" ||
        sed "s/run-$doc/$doc/" "$work/stderr" | grep -v XDG_RUNTIME >>"$work/notes"
}
for doc in large.txt big.rtf large.rtf big30.rtf; do
    inside open "$doc"
    inside run "$doc"
done
# The other commands a user reaches for (find, copy, the toolbar and the font dialog, the
# background, the frame, Save As the other kind, New, Open, close) on the largest of each kind.
for doc in large.txt big30.rtf; do
    inside commands "$doc"
done
inside bare-open large.txt
inside bare-run large.txt

# --- the peers, timed from outside ---
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo -1; }
now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }
# Waits until the process has used no CPU for $3 ms (300 unless given); prints when it last
# did, in ms from $1.
until_idle() {
    local since=$1 pid=$2 calm=${3:-300} last ticks quiet=0 busy_end
    last=$(cpu_ticks "$pid")
    busy_end=$(now_ms)
    while [ "$quiet" -lt "$calm" ]; do
        sleep 0.02
        ticks=$(cpu_ticks "$pid")
        if [ "$ticks" != "$last" ]; then
            last=$ticks
            busy_end=$(now_ms)
            quiet=0
        else
            quiet=$(($(now_ms) - busy_end))
        fi
    done
    echo $((busy_end - since))
}
peak_mb() { awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$1/status"; }
row() { printf '%s\t%s\t%s\t\t%s\t%s\n' "$1" "$2" "$3" "${5:-}" "$4" >>"$rows"; }

# One program on the text file: open to idle; then, in a second run, ctrl+End a second after
# its window shows, ctrl+a and a letter, undo, 30 keys, save.
peer() {
    local name=$1 pid t0 t shown cpu0 cpu1 window
    shift
    cp "$work/large.txt" "$work/peer.txt"
    t0=$(now_ms)
    "$@" "$work/peer.txt" >/dev/null 2>&1 &
    pid=$!
    pids+=("$pid")
    until window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) &&
        [ -n "$window" ]; do sleep 0.02; done
    row "$name" "open, until shown" $(($(now_ms) - t0)) "$(peak_mb "$pid")"
    # This editor opens a document named on its command line at the first tick of its timer,
    # half a second after it shows; a second without CPU is idle for all three.
    row "$name" "open to idle" "$(until_idle "$t0" "$pid" 1000)" "$(peak_mb "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true

    cp "$work/large.txt" "$work/peer.txt"
    "$@" "$work/peer.txt" >/dev/null 2>&1 &
    pid=$!
    pids+=("$pid")
    until window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) &&
        [ -n "$window" ]; do sleep 0.02; done
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 1
    key() {
        t=$(now_ms)
        xdotool key "$@"
        until_idle "$t" "$pid"
    }
    row "$name" "ctrl+End during layout" "$(key ctrl+End)" "$(peak_mb "$pid")"
    until_idle "$(now_ms)" "$pid" >/dev/null
    t=$(now_ms)
    xdotool key ctrl+a x
    row "$name" "ctrl+a, then a letter" "$(until_idle "$t" "$pid")" "$(peak_mb "$pid")"
    row "$name" "undo" "$(key ctrl+z)" "$(peak_mb "$pid")"
    key ctrl+End >/dev/null
    cpu0=$(cpu_ticks "$pid")
    xdotool type --delay 30 abcdefghijklmnopqrstuvwxyzabcd
    until_idle "$(now_ms)" "$pid" >/dev/null
    cpu1=$(cpu_ticks "$pid")
    row "$name" "a key (CPU per key)" "" "$(peak_mb "$pid")" \
        "$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.2f", (b - a) * 10 / 30 }')"
    row "$name" "save" "$(key ctrl+s)" "$(peak_mb "$pid")"
    cmp -s "$work/large.txt" "$work/peer.txt" && echo "$name: the save changed nothing" >&2
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
if [ "$platform" = xcb ]; then
    peer "large.txt (this editor, from outside)" env QT_QPA_PLATFORM=xcb "$build/bin/dedid-erezar"
    command -v featherpad >/dev/null && peer "large.txt (FeatherPad)" featherpad --standalone
    command -v mousepad >/dev/null && peer "large.txt (mousepad)" mousepad --disable-server
fi

echo "machine:  $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(free -g | awk '/^Mem:/ { print $2 }') GB; build: $build; platform: $platform"
echo "files:    $(for f in large.txt big.rtf large.rtf big30.rtf big100.rtf; do
    printf '%s %d MB  ' "$f" $(($(stat -c %s "$work/$f") >> 20))
done)"
{
    printf 'document\tstep\tms\tlongest stall ms\tCPU ms\tpeak MB\n'
    cat "$rows"
} | column -t -s $'\t'
# A step freezes the window for its longest stall; inside the programs measured from within.
awk -F'\t' '$4 != "" && $4 > worst { worst = $4; what = $1 ", " $2 }
    END { printf "longest freeze: %d ms (%s); goal: under 100 ms\n", worst, what }' "$rows"

cat "$work/notes"

echo
for doc in big30.rtf big100.rtf; do
    bash "$root/bench/convert-vs-unrtf.sh" "$build" "$work/$doc" 3 | grep -v '^machine'
done
