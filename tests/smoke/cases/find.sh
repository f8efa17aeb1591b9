# The find bar on the real window: Esc hands the focus back to the editor with the match still
# selected, so typing replaces it; F3 finds again with the bar closed. Only a real display
# shows where the focus goes.

smoke_find_escape_leaves_the_match_selected_in_the_editor() {
    printf 'one two three two\n' >doc.txt
    start_editor doc.txt
    keys ctrl+f
    type_text "two"
    keys Return Return Escape
    type_text "X"
    save_document doc.txt
    expect_contains doc.txt "one two three X"
    keys ctrl+Home F3
    type_text "Y"
    save_document doc.txt
    expect_contains doc.txt "one Y three X"
}
