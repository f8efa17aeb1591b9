#!/usr/bin/env bash
# Every C++ source and header, and every test script, is named in a CMakeLists.txt of a folder
# above it (the build lists its files one by one, so a forgotten one would silently go unbuilt).
# Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
root=$2
cd "$root"
status=0
while IFS= read -r file; do
    dir=$(dirname "$file")
    listed=0
    while [ "$dir" != . ]; do
        name=${file#"$dir"/}
        if [ -f "$dir/CMakeLists.txt" ] &&
            grep -qE "(^|[[:space:](\"])${name//./\\.}([[:space:])\"]|$)" "$dir/CMakeLists.txt"; then
            listed=1
            break
        fi
        dir=$(dirname "$dir")
    done
    if [ $listed = 0 ]; then
        echo "source-lists: $file is in no CMakeLists.txt" >&2
        status=1
    fi
done < <(find src tests tools bench \( -name '*.cpp' -o -name '*.h' -o -path 'tests/scripts/*.sh' \) -print)
exit $status
