# The window's outer geometry (width, height, left, top, frame included, as the settings files
# store it) holds to the pixel on a real window manager: what a settings file says is what the
# window shows, and what the window shows is what the next write stores.

# The main window's outer geometry as the X server and the window manager give it:
# "width height left top".
outer_geometry() {
    local w info ext l r t b
    w=$(main_window) || return 1
    info=$(xwininfo -id "$w") || return 1
    ext=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    read -r l r t b <<<"${ext:-0 0 0 0}"
    awk -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2}
        END {print w + l + r, h + t + b, x - l, y - t}' <<<"$info"
}

outer_is() {
    [ "$(outer_geometry)" = "$1" ]
}

# Waits until the window shows the outer geometry "width height left top".
expect_outer() {
    wait_for "the window at $1 (it was at $(outer_geometry))" outer_is "$1"
}

menus_open() {
    [ "$(editor_windows | wc -l)" -gt 1 ]
}

menus_closed() {
    [ "$(editor_windows | wc -l)" -eq 1 ]
}

main_window_active() {
    [ "$(xdotool getactivewindow)" = "$(main_window)" ]
}

# The first four lines of a settings file: "width height left top".
stored_geometry() {
    head -n 4 "$1" | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'
}

# A per-document settings file: document_settings WIDTH HEIGHT LEFT TOP BORDER > FILE
document_settings() {
    printf '%s\r\n' "$1" "$2" "$3" "$4" 16777215 1 "$5" 0 0 10 101 0 10 102 0 10 motto 103
}

frame_is() {
    local e
    e=$(xprop -id "$(main_window)" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    if [ "$1" = none ]; then [ "$e" = "0, 0, 0, 0" ]; else [ -n "$e" ] && [ "$e" != "0, 0, 0, 0" ]; fi
}

# Open and close ten times, framed and frameless: each opening shows the stored geometry and
# each closing stores it again unchanged.
smoke_geometry_holds_through_open_and_close() {
    local style geometry round
    printf '{\\rtf1 start}' >doc.rtf
    for style in 2 0; do
        geometry="520 330 100 50"
        [ "$style" = 0 ] && geometry="500 300 140 70"
        # shellcheck disable=SC2086 # four numbers
        document_settings $geometry "$style" >doc.mpe
        for round in 1 2 3 4 5 6 7 8 9 10; do
            start_editor doc.rtf
            expect_outer "$geometry"
            keys alt+F4
            expect_exit "closing, style $style round $round"
            [ "$(stored_geometry doc.mpe)" = "$geometry" ] ||
                fail "style $style round $round stored $(stored_geometry doc.mpe), not $geometry"
        done
    done
}

# The frame toggle keeps the window's outer geometry, both ways, ten times; a save then stores it.
smoke_geometry_holds_through_frame_toggles() {
    local round geometry="520 330 100 50"
    printf '{\\rtf1 start}' >doc.rtf
    document_settings $geometry 2 >doc.mpe
    start_editor doc.rtf
    expect_outer "$geometry"
    for round in 1 2 3 4 5 6 7 8 9 10; do
        # The popup menu's fifth entry.
        keys Menu Down Down Down Down Return
        wait_for "no frame, round $round" frame_is none
        expect_outer "$geometry"
        focus_main_window
        keys Menu Down Down Down Down Return
        wait_for "the frame, round $round" frame_is some
        expect_outer "$geometry"
        focus_main_window
    done
    keys Menu Down Down Down Down Return
    wait_for "no frame" frame_is none
    focus_main_window
    save_document doc.rtf
    [ "$(stored_geometry doc.mpe)" = "$geometry" ] ||
        fail "a save after the toggles stored $(stored_geometry doc.mpe), not $geometry"
    [ "$(sed -n 7p doc.mpe | tr -d '\r')" = 0 ] || fail "the frameless state was not stored"
}

# New from a frameless document takes the startup file's outer size, framed, and stays where the
# window is; the startup settings dialog then stores that size.
smoke_geometry_of_new_from_a_frameless_document() {
    local round
    printf '{\\rtf1 start}' >doc.rtf
    for round in 1 2 3 4 5 6 7 8 9 10; do
        printf '%s\r\n' 600 400 16777215 9 0 34 >DedidErezar.Cnf
        document_settings 500 300 140 70 0 >doc.mpe
        start_editor doc.rtf
        expect_outer "500 300 140 70"
        keys ctrl+n
        wait_for "the frame after New, round $round" frame_is some
        expect_outer "600 400 140 70"
        # The startup settings dialog, cancelled: the file takes the window's size.
        keys alt+o Return
        wait_for_dialog
        # Its cancel button, 取り消し.
        keys alt+F4
        wait_for "the dialog to close" main_window_active
        [ "$(head -n 2 DedidErezar.Cnf | tr -d '\r' | tr '\n' ' ')" = "600 400 " ] ||
            fail "round $round: the startup file holds $(head -n 2 DedidErezar.Cnf | tr -d '\r' | tr '\n' ' ')"
        keys alt+F4
        expect_exit "closing, round $round"
    done
}

# After going frameless, the popup menu and the File menu open inside the window, where they
# belong, and a save stores the window's own place.
smoke_geometry_menus_open_in_place_after_going_frameless() {
    local w x y
    printf '{\\rtf1 start}' >doc.rtf
    document_settings 520 330 300 250 2 >doc.mpe
    start_editor doc.rtf
    expect_outer "520 330 300 250"
    keys Menu Down Down Down Down Return
    wait_for "no frame" frame_is none
    expect_outer "520 330 300 250"
    focus_main_window
    for how in Menu alt+f; do
        keys "$how"
        wait_for "the menu of $how" menus_open
        for w in $(editor_windows); do
            [ "$w" = "$(main_window)" ] && continue
            x=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {print $4}')
            y=$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}')
            [ "$x" -ge 300 ] && [ "$x" -lt 820 ] && [ "$y" -ge 250 ] && [ "$y" -lt 580 ] ||
                fail "the menu of $how opened at ($x, $y), outside the window at (300, 250)"
        done
        keys Escape
        wait_for "the menu of $how to close" menus_closed
    done
    save_document doc.rtf
    [ "$(stored_geometry doc.mpe)" = "520 330 300 250" ] ||
        fail "a save stored $(stored_geometry doc.mpe)"
}

# The find bar opens inside the window the user sized, narrower than the bar: the window keeps its
# width through the bar and through the message that Replace All gives.
smoke_geometry_holds_when_the_find_bar_opens() {
    local geometry="300 400 100 50"
    printf '{\\rtf1 the cat and the dog, the end}' >doc.rtf
    # shellcheck disable=SC2086 # four numbers
    document_settings $geometry 2 >doc.mpe
    start_editor doc.rtf
    expect_outer "$geometry"
    keys ctrl+h
    type_text "the"
    # From the replacement's field to Replace All: previous, next, replace, replace all.
    keys Tab
    type_text "that"
    keys Tab Tab Tab Tab space
    save_document doc.rtf
    expect_contains doc.rtf "that cat and that dog, that end"
    expect_outer "$geometry"
}
