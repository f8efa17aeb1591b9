# Unsaved work outlives the editor: a copy is kept while the document is modified, written on
# SIGTERM and SIGHUP before the editor ends, and offered by the next editor after a kill -9.

recovery_dir() {
    echo "$XDG_STATE_HOME/dedid-erezar"
}

# The copy that holds `text`, once one does.
copy_holding() {
    local f
    for f in "$(recovery_dir)"/*.txt "$(recovery_dir)"/*.rtf; do
        if [ -f "$f" ] && grep -qF -- "$1" "$f"; then
            echo "$f"
            return 0
        fi
    done
    return 1
}

no_copies() {
    ! ls "$(recovery_dir)"/*.info >/dev/null 2>&1
}

smoke_recovery_after_kill() {
    printf 'first line\n' >doc.txt
    start_editor doc.txt
    keys ctrl+End
    type_text "unsaved"
    wait_for "a copy of the unsaved work" copy_holding unsaved
    local copy info
    copy=$(copy_holding unsaved)
    info=${copy%.*}.info
    grep -qxF "path=$case_dir/doc.txt" "$info" || fail "the copy does not name doc.txt: $(cat "$info")"
    grep -qx "kind=plain" "$info" || fail "a text document copied as rich text"
    kill -9 "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=

    # The next editor offers it; Return restores it.
    QT_QPA_PLATFORM=xcb "$build_dir/bin/dedid-erezar" >>"$case_dir/editor.log" 2>&1 &
    editor_pid=$!
    wait_for "the main window" main_window
    wait_for_dialog
    keys Return
    wait_for "doc.txt in the caption" caption_names doc.txt
    focus_main_window
    save_document doc.txt
    [ "$(cat doc.txt)" = "$(printf 'first line\nunsaved')" ] || fail "saved: $(cat doc.txt)"
    wait_for "the copy to go once saved" no_copies
    keys alt+F4
    expect_exit "closing the saved document"
}

smoke_recovery_on_termination_signals() {
    local signal status
    for signal in TERM HUP; do
        rm -rf "$(recovery_dir)"
        printf '{\\rtf1 start}' >doc.rtf
        start_editor doc.rtf
        type_text "before$signal"
        # Sooner than the pause after which the copy is written anyway.
        sleep 0.3
        kill -s "$signal" "$editor_pid"
        wait "$editor_pid" && status=0 || status=$?
        editor_pid=
        [ "$status" -gt 128 ] || fail "SIG$signal: the editor ended with status $status"
        copy_holding "before$signal" >/dev/null || fail "SIG$signal left no copy"
        grep -qF "before$signal" doc.rtf && fail "SIG$signal saved the document"
        true
    done
}

# Qt ends the editor at once when its display goes away; what was typed just before is kept.
smoke_recovery_when_the_display_goes() {
    printf '{\\rtf1 start}' >doc.rtf
    start_editor doc.rtf
    type_text "beforethedisplaywent"
    sleep 0.3
    kill "$xvfb_pid"
    local deadline=$((SECONDS + smoke_timeout))
    while editor_alive; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the editor outlived its display"
        sleep 0.05
    done
    editor_pid=
    copy_holding beforethedisplaywent >/dev/null || fail "nothing kept when the display went"
}
