#!/usr/bin/env bash
# What a document keeps through the editor's RTF codec, as LibreOffice reads it: each RTF file
# of the shared corpus that has a page set-up, headers or footers, notes, text boxes, hidden
# text or pictures is written back by dedid-convert (read and written as the editor saves it),
# and LibreOffice converts both the original and the saved file to flat ODF. Per feature, the
# table counts the files in which LibreOffice finds the same in the saved file as in the
# original, and below it the files that lose something. LibreOffice is installed here if it is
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
mkdir -p "$work/original" "$work/saved" "$work/odf-original" "$work/odf-saved"
n=0
while IFS= read -r -d '' file; do
    head -c 5 "$file" | grep -q '{\\rtf' || continue
    grep -qaE '\\(paperw|margl|header|footer|footnote|shp|v[^a-z]|pict|field)' "$file" || continue
    n=$((n + 1))
    cp "$file" "$work/original/$n.rtf"
    printf '%s\n' "${file#"$corpus"/}" >>"$work/names"
    "$convert" --to rtf "$file" >"$work/saved/$n.rtf" 2>/dev/null || rm -f "$work/saved/$n.rtf"
done < <(find "$corpus" -name '*.rtf' -size -3M -not -path '*/malformed/*' -print0 | sort -z)

for side in original saved; do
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

rows = {}
losses = []
for i in range(1, count + 1):
    a = os.path.join(work, "odf-original", "%d.fodt" % i)
    b = os.path.join(work, "odf-saved", "%d.fodt" % i)
    if not os.path.exists(a):
        continue
    total, same = rows.get("opens in LibreOffice", (0, 0))
    rows["opens in LibreOffice"] = (total + 1, same + os.path.exists(b))
    fa = features(a)
    fb = features(b) if os.path.exists(b) else None
    for key, value in fa.items():
        has = value not in (0, None, (None, None), frozenset()) and (key not in ("page size", "page margins") or any(value))
        if not has:
            continue
        if fb is None:
            kept = False
        elif isinstance(value, frozenset):
            kept = value <= fb[key]
        elif isinstance(value, int):
            kept = fb[key] >= value
        else:
            kept = fb[key] == value
        total, same = rows.get(key, (0, 0))
        rows[key] = (total + 1, same + kept)
        if not kept:
            saved = None if fb is None else fb[key]
            if isinstance(value, frozenset) and saved is not None:
                value, saved = sorted(value - saved), "not there"
            losses.append("%d %s: %s %s -> %s" % (i, names[i - 1], key, value, saved))
print("%-24s %s" % ("feature", "files kept / files that have it"))
for key, (total, same) in rows.items():
    print("%-24s %d / %d" % (key, same, total))
if losses:
    print("\nlost (file: feature original -> saved)")
    print("\n".join(losses))
EOF
