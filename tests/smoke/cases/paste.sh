# Paste from the real clipboard and primary selection: owned by nobody, or by another client
# offering RTF.

smoke_paste_with_nothing_on_the_clipboard() {
    printf '{\\rtf1 start}' >doc.rtf
    start_editor doc.rtf
    keys ctrl+v
    expect_alive "Ctrl+V"
    keys alt+e p
    expect_alive "the Edit menu's paste"
    # The popup menu: its second entry's submenu, whose fourth item pastes.
    keys Menu Down Down Right Down Down Down Return
    expect_alive "the popup menu's paste"
    # Inside the editor, below the menus and the toolbar.
    xdotool mousemove --window "$(main_window)" 60 90 click 2
    expect_alive "a middle click"
    focus_main_window
    type_text "typed"
    save_document doc.rtf
    expect_contains doc.rtf "typed"
    expect_contains doc.rtf "start"
}

smoke_paste_rtf_from_another_client() {
    printf '{\\rtf1 start}' >doc.rtf
    printf '{\\rtf1\\ansi {\\b boldpasted}}' >offer.rtf
    own_selection clipboard text/rtf offer.rtf
    start_editor doc.rtf
    keys ctrl+v
    save_document doc.rtf
    expect_contains doc.rtf '\b boldpasted'
}
