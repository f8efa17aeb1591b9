#!/usr/bin/env bash
# Remakes the side-by-side pictures of docs/screenshots/README.md: each document of
# docs/screenshots/documents/ as the editor shows it on a real X display (xcb under Xvfb with
# openbox), next to LibreOffice's rendering of the same file (PDF export, then pdftoppm). The
# letter is also edited in its body, saved with Ctrl+S, and the saved file rendered by
# LibreOffice again. LibreOffice is installed here if it is missing; the tests never need it.
# Needs a build (scripts/build.sh). The X server takes a free display, or DISPLAY (":N") if given.
#   bench/screenshots-vs-libreoffice.sh [BUILD_DIR] [DISPLAY]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-"$root/build"}" && pwd)
[ $# -lt 2 ] || export SMOKE_DISPLAY=$2
documents=$root/docs/screenshots/documents
out=$root/docs/screenshots
if [ ! -x "$build_dir/bin/dedid-erezar" ]; then
    echo "no editor in $build_dir (scripts/build.sh)" >&2
    exit 1
fi
for tool in Xvfb openbox xdotool xwininfo xprop import convert pdftoppm pdfinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (scripts/setup-debian.sh --tests)" >&2
        exit 1
    fi
done
. "$root/bench/libreoffice.sh"

# The smoke suite's helpers start the display and drive the window; they want a folder that is
# also the settings directory and the current directory, and a home of its own.
case_dir=$(mktemp -d)
trap 'stop_display; rm -rf "$case_dir"' EXIT
. "$root/tests/smoke/lib.sh"
cd "$case_dir"
mkdir -p home runtime lo
chmod 700 runtime
: >win.com
export HOME=$case_dir/home XDG_CONFIG_HOME=$case_dir/home/.config
export XDG_STATE_HOME=$case_dir/home/.local/state XDG_RUNTIME_DIR=$case_dir/runtime
cp "$documents"/*.rtf .
start_display

# The editor's window at a size near the page's text width, so that lines wrap about where
# LibreOffice wraps them. The size comes from the document's settings file, which the editor
# reads just after it names the document in its caption: a size set from outside before then
# would be undone.
start_sized_editor() { # DOCUMENT
    printf '%s\r\n' 642 465 0 0 16777215 1 2 0 0 10 100 0 10 200 0 10 \
        "もんぱす DedidErezar" 300 >"${1%.rtf}.mpe"
    start_editor "$1"
    wait_for "the window's size from ${1%.rtf}.mpe" sh -c \
        "xwininfo -id $(main_window) | grep -q 'Width: 640\$'"
}
editor_shot() { # DOCUMENT PNG
    start_sized_editor "$1"
    keys ctrl+Home
    sleep 0.5
    import -frame -window "$(main_window)" "$2"
}
stop_editor() {
    kill "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=
}

# LibreOffice's first page (its size left in $page): at the screen's 96 dpi its text column from
# a little above the top margin, HEIGHT pixels high, or with no HEIGHT all of it at 64 dpi.
libreoffice_shot() { # RTF PNG [HEIGHT]
    local pdf=lo/$(basename "${1%.rtf}").pdf
    soffice -env:UserInstallation="file://$case_dir/lo/profile" --headless --convert-to pdf \
        --outdir lo "$1" >/dev/null 2>&1
    page=$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')
    echo "$1: LibreOffice's page $page"
    if [ $# -gt 2 ]; then
        pdftoppm -r 96 -png -f 1 -l 1 -singlefile "$pdf" lo/page
        convert lo/page.png -crop "650x$3+72+100" +repage "$2"
    else
        pdftoppm -r 64 -png -f 1 -l 1 -singlefile "$pdf" lo/page
        convert lo/page.png -bordercolor gray60 -border 1 "$2"
    fi
}

# A caption above each panel, then the panels side by side: labelled TARGET PANEL LABEL...
labelled() {
    local target=$1 i=0 parts=()
    shift
    while [ $# -gt 1 ]; do
        i=$((i + 1))
        convert "$1" -background white -gravity north -splice 0x24 -font DejaVu-Sans \
            -pointsize 14 -fill black -annotate +0+4 "$2" -gravity east -splice 16x0 \
            "lo/panel$i.png"
        parts+=("lo/panel$i.png")
        shift 2
    done
    convert "${parts[@]}" -background white -gravity north +append -strip \
        -colors 256 "$target"
    echo "wrote $target"
}

for name in table-ja list-ja spacing-ja; do
    editor_shot "$name.rtf" lo/editor.png
    stop_editor
    libreoffice_shot "$name.rtf" lo/libreoffice.png 440
    labelled "$out/$name.png" lo/editor.png "DedidErezar: $name.rtf" \
        lo/libreoffice.png "LibreOffice: $name.rtf"
done

# The letter: LibreOffice's page of the original, the editor after typing at the end of the
# body and saving, and LibreOffice's page of what the editor saved.
cp letter-ja.rtf letter-original.rtf
libreoffice_shot letter-original.rtf lo/original.png
original_page=$page
start_sized_editor letter-ja.rtf
keys ctrl+End
type_text " (Rev. 2)"
save_document letter-ja.rtf
keys ctrl+Home
sleep 0.5
import -frame -window "$(main_window)" lo/editor.png
stop_editor
for word in '{\header' '{\footer' '{\footnote' 'PAGE' '\paperw11906\paperh16838' '(Rev. 2)'; do
    count=$(grep -oF -- "$word" letter-ja.rtf | wc -l)
    printf 'the saved letter holds %s %s times\n' "$word" "$count"
    [ "$count" -gt 0 ] || fail "the editor's save lost $word"
done
libreoffice_shot letter-ja.rtf lo/saved.png
[ "$page" = "$original_page" ] || fail "the saved letter's page is $page, not $original_page"
labelled "$out/letter-ja-saved.png" lo/original.png "LibreOffice: letter-ja.rtf" \
    lo/editor.png "DedidErezar: typed at the end, Ctrl+S" \
    lo/saved.png "LibreOffice: the editor's save"
