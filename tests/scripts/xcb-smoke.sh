#!/usr/bin/env bash
# The real window on the X platform (xcb, under Xvfb with openbox), driven from outside as a user
# would: what the offscreen platform cannot show (a clipboard owned by another client or by
# nobody, the window manager's frame, closing through it). Each case of tests/smoke/cases/ runs
# on an X server of its own, so cases never see each other's clipboard or windows.
# Arguments: BUILD_DIR SOURCE_DIR. SMOKE_CASES=REGEX runs only the cases whose names match;
# SMOKE_TRACE=1 traces every command of a case into its log; SMOKE_JOBS=N runs N cases at a time
# (the number of cores, at most 4); SMOKE_DISPLAY=:N runs them one at a time on that display.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
for tool in Xvfb openbox xdotool xclip xprop xwininfo xdpyinfo convert; do
    command -v "$tool" >/dev/null || {
        echo "xcb-smoke: $tool is missing (scripts/setup-debian.sh installs it)" >&2
        exit 1
    }
done

# libxkbcommon-x11 gives strndup key names that end at their length, not at a NUL, which ASan's
# strict string checks report as an overflow while the X platform starts; the editor's own code
# keeps the strict checks in the widget tests.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}
. "$source_dir/tests/smoke/lib.sh"
for file in "$source_dir"/tests/smoke/cases/*.sh; do
    . "$file"
done

# Cases run side by side, each on its own display.
jobs=${SMOKE_JOBS:-$(nproc)}
[ "$jobs" -le 4 ] || jobs=4
[ -z "${SMOKE_DISPLAY:-}" ] || jobs=1

# Makes a case's fresh folder: make_case_dir DIR
make_case_dir() {
    mkdir -p "$1/home" "$1/runtime"
    chmod 700 "$1/runtime"
    : >"$1/win.com"
}

# Prints a failed case's logs, indented.
show_logs() {
    local log
    sed 's/^/    /' "$1/case.log"
    for log in editor wm x; do
        [ -s "$1/$log.log" ] && sed "s/^/    $log: /" "$1/$log.log"
    done
    return 0
}

# Runs one case in its folder; its output goes to the folder's case.log.
run_case() {
    local name=$1 case_dir=$2
    (
        set -e
        [ -z "${SMOKE_TRACE:-}" ] || set -x
        cd "$case_dir"
        # Nothing of the user's own account is read or written, whatever the case does.
        export HOME=$case_dir/home XDG_CONFIG_HOME=$case_dir/home/.config
        export XDG_STATE_HOME=$case_dir/home/.local/state XDG_RUNTIME_DIR=$case_dir/runtime
        trap stop_display EXIT
        start_display
        "$name"
    ) >"$case_dir/case.log" 2>&1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=()
for name in $(declare -F | awk '$3 ~ /^smoke_/ {print $3}'); do
    [[ $name =~ ${SMOKE_CASES:-.} ]] || continue
    names+=("$name")
    case_dir=$work/${name#smoke_}
    make_case_dir "$case_dir"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    (
        started=$SECONDS
        run_case "$name" "$case_dir"
        echo "$? $((SECONDS - started))" >"$case_dir/result"
    ) &
done
wait

failed=()
for name in "${names[@]}"; do
    case_dir=$work/${name#smoke_}
    read -r status took <"$case_dir/result"
    if [ "$status" -eq 0 ]; then
        echo "ok     ${name#smoke_} ($took s)"
    else
        # Side by side, X servers come and go on neighbouring displays, and a window manager
        # has been seen to lose its server in that churn; a case that fails there runs once
        # more alone, on a fresh display, and only a second failure counts. Both logs are shown.
        echo "FAILED ${name#smoke_} ($took s), running it again alone"
        show_logs "$case_dir"
        again=$case_dir.again
        make_case_dir "$again"
        started=$SECONDS
        if run_case "$name" "$again"; then
            echo "ok     ${name#smoke_} when run again alone ($((SECONDS - started)) s)"
        else
            echo "FAILED ${name#smoke_} again ($((SECONDS - started)) s)"
            show_logs "$again"
            failed+=("${name#smoke_}")
        fi
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "xcb-smoke: failed: ${failed[*]}" >&2
    exit 1
fi
