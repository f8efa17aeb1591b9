# Paste from the real clipboard and primary selection: owned by nobody, or by another client
# offering RTF or HTML.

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

# Pasted HTML brings its text, its formats and the pictures it carries itself; nothing it names
# on the local disk (a picture, a style sheet) is read.
smoke_paste_html_from_another_client() {
    printf '{\\rtf1 start}' >doc.rtf
    convert -size 7x5 xc:red local.png
    printf 'b { color: #00ff00 }' >local.css
    local carried
    carried=$(convert -size 3x2 xc:blue png:- | base64 -w0)
    cat >offer.html <<HTML
<html><head><link rel="stylesheet" type="text/css" href="file://$PWD/local.css"></head>
<body><b>htmlpasted</b><img src="file://$PWD/local.png"><img src="$PWD/local.png">
<img src="data:image/png;base64,$carried"></body></html>
HTML
    own_selection clipboard text/html offer.html
    start_editor doc.rtf
    keys ctrl+v
    save_document doc.rtf
    expect_contains doc.rtf '\b htmlpasted}'
    expect_lacks doc.rtf '\green255'
    [ "$(grep -o '\\pict' doc.rtf | wc -l)" -eq 1 ] || fail "not one picture: $(cat doc.rtf)"
    expect_contains doc.rtf '\picw3\pich2'
}

# A picture alone on the clipboard, as an image viewer or a screenshot tool offers it.
smoke_paste_picture_from_another_client() {
    printf '{\\rtf1 start}' >doc.rtf
    convert -size 4x3 xc:blue offer.png
    own_selection clipboard image/png offer.png
    start_editor doc.rtf
    keys ctrl+v
    save_document doc.rtf
    expect_contains doc.rtf '\picw4\pich3'
    expect_contains doc.rtf "start"
}

# A rich selection middle-clicked inside the editor comes with its formats; a large RTF pasted
# from another client goes in whole while it is laid out afterwards, and is saved whole.
smoke_paste_a_selection_and_a_large_rtf() {
    printf '{\\rtf1\\ansi {\\b start}\\par}' >doc.rtf
    {
        printf '{\\rtf1\\ansi '
        for i in $(seq 1 20000); do printf 'line %d {\\b bold}\\par\n' "$i"; done
        printf '}'
    } >offer.rtf
    own_selection clipboard text/rtf offer.rtf
    start_editor doc.rtf
    keys ctrl+Home shift+End
    # On the first line, past its end.
    xdotool mousemove --window "$(main_window)" 200 82 click 2
    expect_alive "a middle click"
    focus_main_window
    keys ctrl+End ctrl+v
    expect_alive "Ctrl+V"
    save_document doc.rtf
    [ "$(grep -o '\\b start}' doc.rtf | wc -l)" -eq 2 ] || fail "not two bold starts: $(head -c 600 doc.rtf)"
    expect_contains doc.rtf 'line 20000 '
}
