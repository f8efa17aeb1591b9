#!/usr/bin/env bash
# What a document keeps through the editor's RTF codec, as LibreOffice reads it: each RTF file
# of the shared corpus that has a page set-up, headers or footers, notes, text boxes, hidden
# text or pictures is written back by dedid-convert (read and written as the editor saves it),
# and LibreOffice converts both the original and the saved file to flat ODF. Per feature, the
# table counts the files in which LibreOffice finds the same in the saved file as in the
# original, beside the same count for LibreOffice's own round trip (its save of the original as
# RTF, read again), and below it the files that lose something in the editor's save. LibreOffice is installed here if it is
# missing; the tests never need it. Given a WORK_DIR, the copies and LibreOffice's conversions
# are left there to look at.
#   bench/kept-vs-libreoffice.sh [BUILD_DIR] [CORPUS_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
corpus=${2:-"$root/../shared/corpus/rtf"}
bash "$root/scripts/build.sh" "$build" >/dev/null
convert="$build/bin/dedid-convert"

. "$root/bench/libreoffice.sh"

if [ -n "${3:-}" ]; then
    work=$3
    rm -rf "$work"
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/original" "$work/saved" "$work/libreoffice"
n=0
while IFS= read -r -d '' file; do
    head -c 5 "$file" | grep -q '{\\rtf' || continue
    grep -qaE '\\(paperw|margl|header|footer|footnote|shp|v[^a-z]|pict|field)' "$file" || continue
    n=$((n + 1))
    cp "$file" "$work/original/$n.rtf"
    printf '%s\n' "${file#"$corpus"/}" >>"$work/names"
    "$convert" --to rtf "$file" >"$work/saved/$n.rtf" 2>/dev/null || rm -f "$work/saved/$n.rtf"
done < <(find "$corpus" -name '*.rtf' -size -3M -not -path '*/malformed/*' -print0 | sort -z)

HOME="$work/home" soffice --headless --convert-to rtf --outdir "$work/libreoffice" \
    "$work/original"/*.rtf >/dev/null 2>&1 || true
for side in original saved libreoffice; do
    HOME="$work/home" soffice --headless --convert-to fodt --outdir "$work/odf-$side" \
        "$work/$side"/*.rtf >/dev/null 2>&1 || true
done

echo "LibreOffice: $(soffice --version 2>/dev/null | head -1); $n files"
python3 - "$work" "$n" <<'EOF'
import os, sys
import xml.etree.ElementTree as ET

work, count = sys.argv[1], int(sys.argv[2])
names = open(os.path.join(work, "names"), encoding="utf-8").read().splitlines()
NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
}
def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)

# LibreOffice copies a section's headers and footers into each page style it makes for a page
# break, showing the page's number in each: a header or footer counts once, by its kind and its
# text without what its fields show of the page, the file and the time.
def headersAndFooters(root):
    kinds = {q("style:" + k) for k in ("header", "header-left", "header-first",
                                       "footer", "footer-left", "footer-first")}
    numbers = {q("text:" + f) for f in ("page-number", "page-count", "file-name", "date", "time")}
    def words(element):
        out = [element.text or ""]
        for child in element:
            if child.tag not in numbers:
                out.append(words(child))
            out.append(child.tail or "")
        return "".join(out)
    found = set()
    for page in root.iter(q("style:master-page")):
        for part in page:
            if part.tag in kinds:
                found.add((part.tag.split("}")[1], "".join(words(part).split())))
    return frozenset(found)

def features(path):
    root = ET.parse(path).getroot()
    layout = next((p for p in root.iter(q("style:page-layout-properties"))
                   if p.get(q("fo:page-width"))), None)
    get = lambda a: None if layout is None else layout.get(q(a))
    body = root.find(q("office:body"))
    # An embedded object's settings hold numbers LibreOffice makes up anew on every conversion.
    for parent in list(body.iter()):
        for child in list(parent):
            if child.tag == q("office:settings"):
                parent.remove(child)
    text = "".join(body.itertext())
    hiddenStyles = {s.get(q("style:name")) for s in root.iter(q("style:style"))
                    if any(p.get(q("text:display")) == "none"
                           for p in s.iter(q("style:text-properties")))}
    hidden = "".join("".join(span.itertext()) for span in body.iter(q("text:span"))
                     if span.get(q("text:style-name")) in hiddenStyles)
    return {
        "page size": (get("fo:page-width"), get("fo:page-height")),
        "page margins": tuple(get("fo:margin-" + side) for side in ("left", "right", "top", "bottom")),
        "headers and footers": headersAndFooters(root),
        "footnotes and endnotes": sum(1 for _ in body.iter(q("text:note"))),
        "text boxes": sum(1 for _ in body.iter(q("draw:text-box"))),
        "hidden text": len(hidden), # characters
        "pictures": sum(1 for _ in body.iter(q("draw:image"))),
        "characters": len("".join(text.split())),
    }

def kept(value, other):
    if other is None:
        return False
    if isinstance(value, frozenset):
        return value <= other
    if isinstance(value, int):
        return other >= value
    return other == value

rows = {}
losses = []
for i in range(1, count + 1):
    read = lambda side: os.path.join(work, "odf-" + side, "%d.fodt" % i)
    if not os.path.exists(read("original")):
        continue
    sides = [features(read(side)) if os.path.exists(read(side)) else None
             for side in ("saved", "libreoffice")]
    row = rows.setdefault("opens in LibreOffice", [0, 0, 0])
    row[0] += 1
    for k, f in enumerate(sides):
        row[k + 1] += f is not None
    for key, value in features(read("original")).items():
        has = value not in (0, None, (None, None), frozenset()) and (key not in ("page size", "page margins") or any(value))
        if not has:
            continue
        row = rows.setdefault(key, [0, 0, 0])
        row[0] += 1
        for k, f in enumerate(sides):
            row[k + 1] += kept(value, None if f is None else f[key])
        saved = None if sides[0] is None else sides[0][key]
        if not kept(value, saved):
            if isinstance(value, frozenset) and saved is not None:
                value, saved = sorted(value - saved), "not there"
            losses.append("%d %s: %s %s -> %s" % (i, names[i - 1], key, value, saved))
print("%-24s %s" % ("feature", "files kept by the editor / by LibreOffice's round trip / files that have it"))
for key, (total, editor, libreoffice) in rows.items():
    print("%-24s %d / %d / %d" % (key, editor, libreoffice, total))
if losses:
    print("\nlost in the editor's save (file: feature original -> saved)")
    print("\n".join(losses))
EOF
