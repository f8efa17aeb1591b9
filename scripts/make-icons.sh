#!/usr/bin/env bash
# Renders the program's pictures from their drawings and writes the PNGs beside them:
#   resources/icons/dedid-erezar-32.xpm  -> dedid-erezar-32.png   (32x32, 16-colour palette)
#   resources/icons/dedid-erezar.svg     -> dedid-erezar-48/64/128/256.png
#   resources/glyphs/*.xpm               -> resources/glyphs/*.png (20x20, 16-colour palette)
#   copies of the 32x32 icon and the glyphs for the help pages -> resources/help/images/
# The PNGs are committed; run this again after changing a drawing.
# Needs ImageMagick (convert) and rsvg-convert (Debian: imagemagick, librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons="$root/resources/icons"
glyphs="$root/resources/glyphs"

for tool in convert rsvg-convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "make-icons.sh: $tool is missing (apt-get install imagemagick librsvg2-bin)" >&2
        exit 1
    fi
done

# A palette image of at most 16 entries (transparency is one of them), 4 bits a pixel,
# without time stamps, so the same drawing always gives the same file.
palette_png() {
    convert "$1" -strip -define png:exclude-chunks=date,time \
        -define png:bit-depth=4 "PNG8:$2"
}

palette_png "$icons/dedid-erezar-32.xpm" "$icons/dedid-erezar-32.png"
for size in 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png \
        "$icons/dedid-erezar.svg" --output "$icons/dedid-erezar-$size.png.tmp"
    convert "$icons/dedid-erezar-$size.png.tmp" -strip -define png:exclude-chunks=date,time \
        "png:$icons/dedid-erezar-$size.png"
    rm -f "$icons/dedid-erezar-$size.png.tmp"
done

for xpm in "$glyphs"/*.xpm; do
    palette_png "$xpm" "${xpm%.xpm}.png"
done

# The help pages show the icon and the glyphs; they are installed apart from the program,
# so they carry their own copies.
help_images="$root/resources/help/images"
mkdir -p "$help_images"
cp "$icons/dedid-erezar-32.png" "$glyphs"/*.png "$help_images/"

for png in "$icons"/*.png "$glyphs"/*.png; do
    identify -format '%f %wx%h %[type] %k colours\n' "$png"
done
