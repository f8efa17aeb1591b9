#!/usr/bin/env bash
# Types a document in the real main window (bench_written_format), saves it as RTF, opens the
# saved file in LibreOffice (converted to flat ODF) and compares, character by character, the
# face and size LibreOffice gives it with those the editor showed: the Latin face for Latin
# characters, the Asian face for Japanese ones. LibreOffice is installed here if it is missing;
# the tests never need it.
#   bench/written-format-vs-libreoffice.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
bash "$root/scripts/build.sh" "$build" >/dev/null
bench="$build/bin/bench_written_format"

. "$root/bench/libreoffice.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$bench" "$work/typed.rtf" >"$work/editor.tsv" 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    exit 1
}
# A profile of its own, so that no running LibreOffice or user setting takes part.
HOME="$work/home" soffice --headless --convert-to fodt --outdir "$work" "$work/typed.rtf" \
    >/dev/null 2>&1
[ -s "$work/typed.fodt" ] || { echo "LibreOffice did not convert $work/typed.rtf" >&2; exit 1; }

echo "LibreOffice: $(soffice --version 2>/dev/null | head -1)"
python3 - "$work/editor.tsv" "$work/typed.fodt" <<'EOF'
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
}
def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)

editor = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
root = ET.parse(sys.argv[2]).getroot()

faces = {f.get(q("style:name")): f.get(q("svg:font-family")).strip("'")
         for f in root.iter(q("style:font-face"))}
styles, defaults = {}, {}
for s in root.iter(q("style:style")):
    styles[(s.get(q("style:family")), s.get(q("style:name")))] = s
for d in root.iter(q("style:default-style")):
    defaults[d.get(q("style:family"))] = d

def own(element, attribute):
    props = element.find(q("style:text-properties"))
    return None if props is None else props.get(q(attribute))

def from_style(family, name, attribute):
    while name:
        s = styles.get((family, name))
        if s is None:
            break
        value = own(s, attribute)
        if value is not None:
            return value
        name = s.get(q("style:parent-style-name"))
    d = defaults.get(family)
    return None if d is None else own(d, attribute)

def asian(c):
    o = ord(c)
    return 0x2E80 <= o <= 0xD7FF or 0xF900 <= o <= 0xFAFF or 0xFE30 <= o <= 0xFE4F or \
        0xFF00 <= o <= 0xFFEF or o >= 0x20000

# Every character LibreOffice shows, with its paragraph and the styles around it.
shown = []
body = root.find(q("office:body")).find(q("office:text"))
def walk(node, paragraph, spans):
    if node.text:
        for c in node.text:
            shown.append((paragraph, c, spans))
    for child in node:
        if child.tag == q("text:span"):
            walk(child, paragraph, spans + [child.get(q("text:style-name"))])
        else:
            walk(child, paragraph, spans)
        if child.tail:
            for c in child.tail:
                shown.append((paragraph, c, spans))
paragraphs = [p for p in body.iter() if p.tag in (q("text:p"), q("text:h"))]
for number, p in enumerate(paragraphs):
    walk(p, (number, p.get(q("text:style-name"))), [])

def resolved(paragraph, spans, attribute):
    for span in reversed(spans):
        value = from_style("text", span, attribute)
        if value is not None:
            return value
    return from_style("paragraph", paragraph[1], attribute)

shown = [s for s in shown if not s[1].isspace()]
face_ok = size_ok = 0
misses = []
for i, (line, theirs) in enumerate(zip(editor, shown)):
    number, char, asked, drawn, size = line
    (paragraph, their_char, spans) = theirs
    suffix = "-asian" if asian(char) else ""
    face = faces.get(resolved(paragraph, spans, "style:font-name" + suffix), "?")
    points = resolved(paragraph, spans, ("style:font-size" if suffix else "fo:font-size") + suffix)
    points = float(points[:-2]) if points and points.endswith("pt") else None
    same_face = face in (asked, drawn)
    same_size = points is not None and abs(points - float(size)) < 0.01
    face_ok += same_face
    size_ok += same_size
    if char != their_char or not (same_face and same_size):
        misses.append("%s %r: editor %s %spt, LibreOffice %r %s %spt" % (
            number, char, asked, size, their_char, face, points))

print("characters: editor %d, LibreOffice %d" % (len(editor), len(shown)))
print("same face:  %d of %d" % (face_ok, len(editor)))
print("same size:  %d of %d" % (size_ok, len(editor)))
for m in misses[:20]:
    print("  differs: " + m)
sys.exit(0 if not misses and len(editor) == len(shown) else 1)
EOF
