#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators.
# Arguments: BUILD_DIR SOURCE_DIR (the build directory is not used).
set -uo pipefail
src=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
desktop="$src/resources/desktop/dedid-erezar.desktop"
metainfo="$src/resources/desktop/dedid-erezar.metainfo.xml"
status=0

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "desktop-metadata: $tool is not installed (scripts/setup-debian.sh installs it)" >&2
        exit 1
    fi
done

if ! desktop-file-validate "$desktop"; then
    echo "desktop-metadata: $desktop does not validate" >&2
    status=1
fi
if ! appstreamcli validate --no-net "$metainfo"; then
    echo "desktop-metadata: $metainfo does not validate" >&2
    status=1
fi

# The metadata names the installed desktop entry, and the entry the installed icon.
app_id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
if ! grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"; then
    echo "desktop-metadata: the launchable is not $app_id.desktop" >&2
    status=1
fi
if ! grep -q "RENAME \${DEDID_APP_ID}.desktop" "$src/resources/CMakeLists.txt" \
    || ! grep -q "set(DEDID_APP_ID \"$app_id\")" "$src/resources/CMakeLists.txt"; then
    echo "desktop-metadata: resources/CMakeLists.txt does not install the entry as $app_id.desktop" >&2
    status=1
fi
if ! grep -qx 'Icon=dedid-erezar' "$desktop"; then
    echo "desktop-metadata: the entry's icon is not dedid-erezar" >&2
    status=1
fi
exit $status
