#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb: the main window, both
# settings dialogs and the two saver displays. Needs a build (scripts/build.sh) and the packages
# of scripts/setup-debian.sh --tests. Writes docs/screenshots/*.png. Takes about three minutes,
# most of it waiting for the saver, whose shortest delay is one idle minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-"$root/build/bin/dedid-erezar"}
out="$root/docs/screenshots"
mkdir -p "$out"

display=:$((90 + RANDOM % 9))
work=$(mktemp -d)
cleanup() {
    kill "${editor_pid:-}" "${wm_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

# The folder is the settings directory and the current directory of every run.
touch "$work/win.com"
cp "$root/scripts/screenshot-sample.rtf" "$work/サンプル.rtf"

window_of() { # waits for a window whose title is $1 and prints its id
    for _ in $(seq 50); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "screenshots: no window '$1'" >&2
    exit 1
}
shoot() { # window id, file
    sleep 0.7
    import -frame -window "$1" "$out/$2"
    echo "wrote $out/$2"
}
start() { # document
    (cd "$work" && exec "$editor" "$1") >/dev/null 2>&1 &
    editor_pid=$!
}
stop() {
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
}

# Main window with a formatted Japanese document, 480 × 240 from its settings file.
mpe() { # saver minutes and the clock, date and motto switches
    printf '%s\r\n' 480 240 40 40 16777215 1 2 "$1" "$2" 20 100 "$3" 20 200 "$4" 20 \
        "もんぱす DedidErezar" 300 >"$work/サンプル.mpe"
}
mpe 0 0 0 0
start "$work/サンプル.rtf"
main=$(window_of "サンプル.rtf - DedidErezar")
shoot "$main" main-window.png

xdotool windowactivate --sync "$main" key --clearmodifiers alt+o Down Return
shoot "$(window_of 文書設定メニュー)" document-settings.png
xdotool key Escape
sleep 0.5
xdotool windowactivate --sync "$main" key --clearmodifiers alt+o Return
shoot "$(window_of 起動時基本設定)" startup-settings.png
xdotool key Escape
stop

# The saver: one idle minute, then the scrolling clock, date and motto; then the default screen.
for shot in saver-scroll saver-default; do
    if [ "$shot" = saver-scroll ]; then mpe 1 123 123 123; else mpe 1 0 0 0; fi
    start "$work/サンプル.rtf"
    main=$(window_of "サンプル.rtf - DedidErezar")
    xdotool mousemove 900 700
    sleep 64
    shoot "$main" "$shot.png"
    stop
done
