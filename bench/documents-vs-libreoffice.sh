#!/usr/bin/env bash
# What survives a save in the editor, with LibreOffice as the judge: for each RTF document,
# LibreOffice reads the original, the editor's save of it (dedid-convert --to rtf writes the very
# bytes the editor saves) and LibreOffice's own save of it (its round trip), each converted to
# flat ODF; the features each reading holds are counted per document, and the table shows in
# how many of the documents that have a feature it survives. LibreOffice is installed here if
# it is missing; the tests never need it.
#   bench/documents-vs-libreoffice.sh [BUILD_DIR] [CORPUS_DIR] [MAX_DOCUMENTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
corpus=${2:-"$root/../shared/corpus/rtf"}
max=${3:-1000}
convert="$build/bin/dedid-convert"
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 1; }
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 1; }

. "$root/bench/libreoffice.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/original" "$work/editor" "$work/libreoffice" "$work/fodt"/{original,editor,libreoffice}

# Broken files and the generated large ones measure other things.
n=0
while IFS= read -r -d '' file; do
    [ "$n" -lt "$max" ] || break
    name=$(printf '%04d' "$n")
    cp "$file" "$work/original/$name.rtf"
    printf '%s\t%s\n' "$name" "${file#"$corpus"/}" >>"$work/names.tsv"
    "$convert" --to rtf "$file" >"$work/editor/$name.rtf" 2>/dev/null || rm -f "$work/editor/$name.rtf"
    n=$((n + 1))
done < <(find "$corpus" -name '*.rtf' -not -path '*/malformed/*' -not -path '*/large/*' -print0 | sort -z)

# A profile of its own, so that no running LibreOffice or user setting takes part.
office() { HOME="$work/home" timeout 1800 soffice --headless "$@" >/dev/null 2>&1 || true; }
office --convert-to rtf --outdir "$work/libreoffice" "$work"/original/*.rtf
for kind in original editor libreoffice; do
    office --convert-to fodt --outdir "$work/fodt/$kind" "$work/$kind"/*.rtf
done

echo "documents: $n from $corpus"
echo "LibreOffice: $(soffice --version 2>/dev/null | head -1)"
python3 - "$work" <<'EOF'
import os
import sys
import xml.etree.ElementTree as ET

work = sys.argv[1]
NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
}

def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)

def features(path):
    """The features a LibreOffice reading holds, as a set of names (and the faces it uses)."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None
    body = root.find(q("office:body"))
    if body is None:
        return None
    used = set()
    for e in body.iter():
        for attr in ("text:style-name", "table:style-name"):
            if e.get(q(attr)):
                used.add(e.get(q(attr)))
    found, faces = set(), set()
    # A style names a declaration, which LibreOffice numbers ("DejaVu Sans1") where one face comes
    # with more than one family or pitch; the face is the declaration's family.
    family = {f.get(q("style:name")): f.get(q("svg:font-family"), "").strip("'")
              for f in root.iter(q("style:font-face"))}
    for s in root.iter(q("style:style")):
        if s.get(q("style:name")) not in used and s.get(q("style:family")) != "paragraph":
            continue
        p = s.find(q("style:paragraph-properties"))
        t = s.find(q("style:text-properties"))
        if p is not None and s.get(q("style:name")) in used:
            height = p.get(q("fo:line-height"))
            if (height and height not in ("100%", "normal")) or p.get(q("style:line-height-at-least")) \
                    or p.get(q("style:line-spacing")):
                found.add("line spacing")
            if p.get(q("fo:break-before")) == "page":
                found.add("page breaks")
            if p.get(q("fo:text-align")) in ("center", "end", "right", "justify"):
                found.add("alignment")
            after = p.get(q("fo:margin-bottom"))
            if after and float("".join(c for c in after if c in "0123456789.") or 0) > 0:
                found.add("space after")
        if t is not None and s.get(q("style:name")) in used:
            if t.get(q("fo:font-weight")) == "bold" or t.get(q("style:font-weight-asian")) == "bold":
                found.add("bold")
            for attr in ("style:font-name", "style:font-name-asian"):
                if t.get(q(attr)):
                    faces.add(family.get(t.get(q(attr))) or t.get(q(attr)))
    if body.find(".//" + q("table:table")) is not None:
        found.add("tables")
    for lst in body.iter(q("text:list")):
        found.add("lists")
    # Numbered: the first level of a list style in use counts with a number of some kind.
    for style in root.iter(q("text:list-style")):
        if style.get(q("style:name")) not in used:
            continue
        for level in style.findall(q("text:list-level-style-number")):
            if level.get(q("text:level")) == "1" and level.get(q("style:num-format")):
                found.add("numbered lists")
    if body.find(".//" + q("text:a")) is not None:
        found.add("hyperlinks")
    if body.find(".//" + q("draw:image")) is not None:
        found.add("pictures")
    if faces:
        found.add("font face")
    return found, faces

rows = ["tables", "lists", "numbered lists", "line spacing", "hyperlinks", "page breaks",
        "font face", "alignment", "space after", "bold", "pictures"]
have = {r: 0 for r in rows}
kept = {k: {r: 0 for r in rows} for k in ("editor", "libreoffice")}
lost = {r: [] for r in rows}
names = dict(line.rstrip("\n").split("\t") for line in open(os.path.join(work, "names.tsv")))
for name in sorted(names):
    original = features(os.path.join(work, "fodt", "original", name + ".fodt"))
    if original is None:
        continue
    found, faces = original
    for kind in kept:
        saved = features(os.path.join(work, "fodt", kind, name + ".fodt"))
        sfound, sfaces = saved if saved else (set(), set())
        for r in rows:
            if r not in found:
                continue
            survives = faces <= sfaces if r == "font face" else r in sfound
            if survives:
                kept[kind][r] += 1
            elif kind == "editor":
                lost[r].append(names[name])
    for r in rows:
        have[r] += r in found

print("%-16s %12s %24s" % ("feature", "editor", "LibreOffice round trip"))
for r in rows:
    print("%-16s %5d of %-4d %17d of %d" % (r, kept["editor"][r], have[r], kept["libreoffice"][r], have[r]))
if os.environ.get("SHOW_LOST"):
    for r in rows:
        for doc in lost[r]:
            print("lost %s: %s" % (r, doc))
EOF
