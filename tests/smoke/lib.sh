# Helpers of the smoke suite: each case runs the real editor on the xcb platform under a private
# Xvfb with openbox, and drives it from outside with xdotool as a user would. Everything waits
# for what it expects with a deadline instead of sleeping a fixed time, so that a slow machine
# only runs slower.
#
# A case is a shell function named smoke_<name> in a file of tests/smoke/cases/. It runs in a
# subshell of its own, inside a fresh folder ($case_dir, also the current directory, which holds
# a "win.com" so that it is the settings directory too), with a fresh X server and window
# manager and an empty clipboard. It fails through `fail` or any failing command.

smoke_timeout=${SMOKE_TIMEOUT:-30}

fail() {
    echo "FAIL: $*" >&2
    # What the screen held, for the log.
    if [ -n "${editor_pid:-}" ]; then
        if editor_alive; then
            echo "the editor runs; its visible windows:" >&2
            local w
            for w in $(editor_windows); do
                echo "    $w \"$(xdotool getwindowname "$w" 2>/dev/null)\"" \
                    "$(xwininfo -id "$w" 2>/dev/null | awk '/geometry/ {print $2}')" >&2
            done
            echo "focus on $(xdotool getactivewindow 2>/dev/null)" >&2
        else
            echo "the editor has ended" >&2
        fi
    fi
    exit 1
}

# Runs a command until it succeeds or the deadline passes: wait_for "what" command...
wait_for() {
    local what=$1 deadline=$((SECONDS + smoke_timeout))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

# Starts Xvfb on a display it picks itself (or on $SMOKE_DISPLAY, for one who is given a display
# number of their own), then openbox, and waits until both serve. A display number that another
# server has just given up may still answer for that server a moment (its abstract socket
# outlives its lock file); then the window manager cannot stay, and it all starts again on a new
# display.
start_display() {
    local attempt
    for attempt in 1 2 3; do
        if try_display; then
            return 0
        fi
        echo "display $DISPLAY did not serve (attempt $attempt)" >&2
        kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
        wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
    done
    fail "no X server with a window manager"
}

try_display() {
    local fd_file="$case_dir/.display" deadline=$((SECONDS + smoke_timeout))
    : >"$fd_file"
    if [ -n "${SMOKE_DISPLAY:-}" ]; then
        Xvfb "$SMOKE_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >>"$case_dir/x.log" 2>&1 &
        xvfb_pid=$!
        export DISPLAY=$SMOKE_DISPLAY
        wait_for "the X server on $DISPLAY" xdpyinfo
    else
        Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$fd_file" >>"$case_dir/x.log" 2>&1 &
        xvfb_pid=$!
        wait_for "the X server" grep -q '[0-9]' "$fd_file"
        export DISPLAY=:$(tr -dc 0-9 <"$fd_file")
    fi
    openbox --sm-disable >>"$case_dir/wm.log" 2>&1 &
    wm_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        kill -0 "$wm_pid" 2>/dev/null && kill -0 "$xvfb_pid" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

stop_display() {
    local pid
    for pid in ${editor_pid:-} ${wm_pid:-} ${xvfb_pid:-}; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}

# The editor's visible top-level windows, one X window id a line.
editor_windows() {
    xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null
}

# The editor's main window: the widest of its visible windows (the others are menus and dialogs).
main_window() {
    local w best= width max=0
    for w in $(editor_windows); do
        width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
        if [ "${width:-0}" -gt "$max" ]; then
            max=$width
            best=$w
        fi
    done
    [ -n "$best" ] && echo "$best"
}

editor_alive() {
    kill -0 "$editor_pid" 2>/dev/null
}

expect_alive() {
    editor_alive || fail "the editor died ($*)"
}

# Starts the editor, optionally on a document, and waits until its window is shown and has the
# keyboard focus, and the document (opened at the first tick of the timer) is named in its
# caption.
start_editor() {
    QT_QPA_PLATFORM=xcb "$build_dir/bin/dedid-erezar" "$@" >>"$case_dir/editor.log" 2>&1 &
    editor_pid=$!
    wait_for "the main window" main_window
    if [ $# -gt 0 ]; then
        wait_for "$1 in the caption" caption_names "$(basename "$1")"
    fi
    focus_main_window
}

caption_names() {
    case "$(xdotool getwindowname "$(main_window)")" in
    "$1 "*) return 0 ;;
    *) return 1 ;;
    esac
}

focus_main_window() {
    local w
    w=$(main_window) || fail "no main window"
    xdotool windowactivate "$w" 2>/dev/null || true
    wait_for "the focus on the main window" sh -c "[ \"\$(xdotool getactivewindow)\" = $w ]"
}

# Keys as xdotool names them, pressed one after another into the focused window.
keys() {
    xdotool key --delay 40 "$@"
}

type_text() {
    xdotool type --delay 40 "$1"
}

# Waits until a window other than the main window has the focus (a dialog or a message box).
wait_for_dialog() {
    wait_for "a dialog" sh -c "[ \"\$(xdotool getactivewindow)\" != \"$(main_window)\" ]"
}

# Waits until the editor has ended and checks that it exited normally.
expect_exit() {
    local deadline=$((SECONDS + smoke_timeout)) status
    while editor_alive; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the editor did not end ($*)"
        sleep 0.05
    done
    wait "$editor_pid" && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "the editor ended with status $status ($*)"
    editor_pid=
}

# Makes another client own a selection: own_selection clipboard|primary TYPE FILE
own_selection() {
    xclip -selection "$1" -t "$2" -i "$3" >/dev/null 2>&1
    wait_for "the $1 owner" sh -c "xclip -selection $1 -t TARGETS -o | grep -qx '$2'"
}

# Saves with Ctrl+S and waits until the file has been written again (a save replaces it).
save_document() {
    local file=$1 before
    before=$(stat -c '%i %y' "$file")
    keys ctrl+s
    wait_for "$file to be saved" sh -c "[ \"\$(stat -c '%i %y' '$file')\" != '$before' ]"
}

# Writes large.txt, 200,000 lines of Japanese and ASCII text, and expected.txt, the same with END
# after it: what a run that types END at the end and saves must leave.
write_large_text() {
    awk 'BEGIN { for (i = 0; i < 200000; i++)
        print i ": 吾輩は猫である。名前はまだ無い。 The quick brown fox." }' >large.txt
    cp large.txt expected.txt
    printf 'END' >>expected.txt
}

expect_large_text_with_end() {
    cmp -s large.txt expected.txt ||
        fail "not the whole text with END after it: $(tail -c 200 large.txt)"
}

expect_contains() {
    grep -qF -- "$2" "$1" || fail "$1 does not hold '$2': $(head -c 400 "$1")"
}

expect_lacks() {
    ! grep -qF -- "$2" "$1" || fail "$1 holds '$2'"
}
