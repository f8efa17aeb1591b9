# The keyboard on a real display: the popup menu's keys with the menus hidden, and Alt with a
# letter.

editor_window_count_is() {
    [ "$(editor_windows | wc -l)" -eq "$1" ]
}

editor_window_count_at_least() {
    [ "$(editor_windows | wc -l)" -ge "$1" ]
}

smoke_keys_popup_and_alt_letters_with_the_menus_hidden() {
    printf '{\\rtf1 start}' >doc.rtf
    start_editor doc.rtf
    # The popup's menu toggle: the menus and the toolbar go.
    keys Menu Down Down Down Return
    wait_for "the menus to go" editor_window_count_is 1
    keys shift+F10
    wait_for "the popup menu from Shift+F10" editor_window_count_at_least 2
    keys Escape
    wait_for "the popup menu to close" editor_window_count_is 1
    # Alt with letters no menu takes now: nothing is typed, nothing is changed.
    keys alt+f alt+z alt+e
    expect_alive "Alt with letters"
    keys Escape
    focus_main_window
    type_text "typed"
    save_document doc.rtf
    expect_contains doc.rtf "typedstart"
    expect_lacks doc.rtf "ftyped"
    expect_lacks doc.rtf "zetyped"
}
