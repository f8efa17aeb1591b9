# Leaving the program: through its menus and through the window manager, with and without
# unsaved changes.

smoke_close_unmodified_through_the_menus() {
    local how
    for how in "alt+f x" "Menu Up Return"; do
        printf '{\\rtf1 start}' >doc.rtf
        cp doc.rtf before.rtf
        rm -f doc.mpe
        start_editor doc.rtf
        # shellcheck disable=SC2086 # one key name a word
        keys $how
        expect_exit "$how"
        cmp -s doc.rtf before.rtf || fail "$how changed the document"
        [ -f doc.mpe ] || fail "$how left no settings beside the document"
    done
}

smoke_close_modified_through_the_window_manager() {
    printf '{\\rtf1 start}' >doc.rtf
    cp doc.rtf before.rtf
    start_editor doc.rtf
    type_text "changed"
    keys alt+F4
    wait_for_dialog
    keys Escape
    wait_for "the prompt to go" sh -c "! xdotool search --onlyvisible --pid $editor_pid --name . \
        | grep -vx \"$(main_window)\" | grep -q ."
    expect_alive "cancelled close"
    focus_main_window
    keys alt+F4
    wait_for_dialog
    keys n
    expect_exit "close without saving"
    cmp -s doc.rtf before.rtf || fail "closing without saving changed the document"
}

# Choosing to save saves, and leaves the window open (the close is abandoned, as a failed save
# would abandon it); closing again needs no answer.
smoke_close_modified_saving() {
    printf '{\\rtf1 start}' >doc.rtf
    start_editor doc.rtf
    type_text "changed"
    local before
    before=$(stat -c '%i %y' doc.rtf)
    keys alt+F4
    wait_for_dialog
    keys Return
    wait_for "doc.rtf to be saved" sh -c "[ \"\$(stat -c '%i %y' doc.rtf)\" != '$before' ]"
    expect_contains doc.rtf "changedstart"
    expect_alive "saved on closing"
    focus_main_window
    keys alt+F4
    expect_exit "closing a saved document"
}

# Closing while a large document is still being written waits for the write: the file holds the
# whole text, and the saved document is closed without a question.
smoke_close_while_a_large_document_is_written() {
    write_large_text
    start_editor large.txt
    keys ctrl+End
    type_text "END"
    keys ctrl+s alt+F4
    expect_exit "closing during the save"
    expect_large_text_with_end
}
