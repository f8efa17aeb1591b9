# Word-processor documents on the real window: Tab and Shift+Tab as the X keyboard sends them
# (Shift+Tab comes as its own key, ISO_Left_Tab), and a document with a table, a list and a
# header saved whole with Ctrl+S.

# How many times the saved file holds `text`: count_in FILE TEXT
count_in() {
    grep -oF -- "$2" "$1" | wc -l
}

smoke_documents_tab_moves_between_table_cells() {
    cat >doc.rtf <<'RTF'
{\rtf1\ansi \pard before\par
\trowd\cellx2000\cellx4000\pard\intbl a\cell b\cell\row
\trowd\cellx2000\cellx4000\pard\intbl c\cell d\cell\row
\pard after\par}
RTF
    start_editor doc.rtf
    # From the end of the first line into the first cell.
    keys ctrl+Home End Right
    type_text "1"
    keys Tab
    type_text "2"
    keys shift+Tab
    type_text "3"
    # Tab in the last cell adds a row and goes to its first cell.
    keys Tab Tab Tab Tab
    type_text "4"
    save_document doc.rtf
    expect_contains doc.rtf "31a}"
    expect_contains doc.rtf "2b}"
    expect_lacks doc.rtf '\tab'
    [ "$(count_in doc.rtf '\row')" -eq 3 ] || fail "not three rows: $(cat doc.rtf)"
    [ "$(count_in doc.rtf '\cellx4000')" -eq 3 ] ||
        fail "the new row lost its cells: $(cat doc.rtf)"
    # The new row's first cell holds what was typed, the row before it is as it was. A cell's
    # mark may stand in a group of its text's format.
    tr -d '\n' <doc.rtf | grep -qE 'd\}(\{[^}]*)?\\cell\}?\\row\\trowd' ||
        fail "row two changed: $(cat doc.rtf)"
    tr -d '\n' <doc.rtf | grep -qE '\\row\\trowd[^{]*\{[^}]*4\}(\{[^}]*)?\\cell' ||
        fail "no 4 in the new row's first cell: $(cat doc.rtf)"
}

smoke_documents_table_list_and_header_kept_through_save() {
    cat >doc.rtf <<'RTF'
{\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}}
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}
{\levelnumbers\'01;}\fi-360\li720}\listid7}}
{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}}
\paperw11906\paperh16838
{\header \pard\qr headertext\par}
\pard body\par
\pard\ls1\ilvl0\fi-360\li720 first item\par
\pard\ls1\ilvl0\fi-360\li720 second item\par
\trowd\cellx3000\cellx6000\pard\intbl left\cell right\cell\row
\pard end\par}
RTF
    start_editor doc.rtf
    keys ctrl+End
    type_text "typed"
    save_document doc.rtf
    expect_contains doc.rtf "typed"
    expect_contains doc.rtf '{\header'
    expect_contains doc.rtf "headertext"
    expect_contains doc.rtf '\paperw11906\paperh16838'
    expect_contains doc.rtf '\listtable'
    [ "$(count_in doc.rtf '\ls1')" -ge 3 ] ||
        fail "the items are no longer in the list: $(cat doc.rtf)"
    expect_contains doc.rtf "first item"
    expect_contains doc.rtf '\trowd'
    expect_contains doc.rtf '\cellx6000'
    tr -d '\n' <doc.rtf | grep -qE 'right\}(\{[^}]*)?\\cell' ||
        fail "no cell ends with right: $(cat doc.rtf)"
}

# A large text file goes in a slice at a time after the window names it: keys pressed meanwhile
# are neither lost nor put where the text is still to come. Ctrl+End waits for the rest, and the
# save writes the whole text with what was typed after it.
smoke_documents_keys_while_a_large_text_goes_in() {
    write_large_text
    start_editor large.txt
    keys ctrl+End
    type_text "END"
    save_document large.txt
    expect_large_text_with_end
}

# A long selection replaced by a key goes out in slices while the window paints: the keys pressed
# meanwhile come after it, in their order, and one undo brings the whole text back.
smoke_documents_keys_while_a_long_selection_is_replaced() {
    write_large_text
    start_editor large.txt
    keys ctrl+End ctrl+a
    xdotool type --delay 1 "xyz"
    save_document large.txt
    [ "$(cat large.txt)" = xyz ] || fail "not xyz: $(head -c 200 large.txt)"
    keys ctrl+z ctrl+End
    type_text "END"
    save_document large.txt
    expect_large_text_with_end
}
