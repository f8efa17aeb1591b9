# The frame and menu toggles on a real window manager: the window loses its frame, gets it back,
# and stays shown and usable throughout.

# The window manager's frame around the main window: "left, right, top, bottom".
frame_extents() {
    xprop -id "$(main_window)" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p'
}

framed() {
    local e
    e=$(frame_extents)
    [ -n "$e" ] && [ "$e" != "0, 0, 0, 0" ]
}

frameless() {
    [ "$(frame_extents)" = "0, 0, 0, 0" ]
}

smoke_frame_and_menu_toggles() {
    printf '{\\rtf1 start}' >doc.rtf
    start_editor doc.rtf
    wait_for "a frame" framed
    # The Settings menu's last item, then the popup menu's fifth entry.
    keys alt+o Up Return
    wait_for "the frame to go" frameless
    focus_main_window
    keys Menu Down Down Down Down Return
    wait_for "the frame to come back" framed
    focus_main_window
    # The popup's menu toggle twice: the menus go and come back.
    keys Menu Down Down Down Return
    expect_alive "menus hidden"
    keys Menu Down Down Down Return
    expect_alive "menus shown"
    type_text "typed"
    save_document doc.rtf
    expect_contains doc.rtf "typedstart"
}
