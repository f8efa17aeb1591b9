#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts every file where the desktop expects it.
# Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in bin/dedid-erezar bin/dedid-convert bin/dedid-pdf \
    share/dedid-erezar/help/index.html \
    share/applications/io.github.dedid_erezar.DedidErezar.desktop \
    share/metainfo/io.github.dedid_erezar.DedidErezar.metainfo.xml \
    share/icons/hicolor/32x32/apps/dedid-erezar.png \
    share/icons/hicolor/256x256/apps/dedid-erezar.png \
    share/icons/hicolor/scalable/apps/dedid-erezar.svg; do
    if [ ! -e "$prefix/$f" ]; then
        echo "install: $f is missing" >&2
        status=1
    fi
done
desktop-file-validate "$prefix/share/applications/io.github.dedid_erezar.DedidErezar.desktop" || status=1
grep -q '^Exec=dedid-erezar %f$' "$prefix/share/applications/io.github.dedid_erezar.DedidErezar.desktop" || {
    echo "install: the desktop entry does not pass the document as %f" >&2
    status=1
}
exit $status
