#!/usr/bin/env bash
# An RTF document of about MEGABYTES MB: the header of RTF_FILE, then its body (from its first
# \pard up to the "}" that closes it) repeated, then that "}".
#   bench/repeat-rtf.sh RTF_FILE MEGABYTES OUT
set -euo pipefail
big=$1 megabytes=$2 out=$3
size=$(stat -c %s "$big")
start=$(grep -bo -m1 '\\pard' "$big" | head -1 | cut -d: -f1)
body=$((size - 1 - start))
copies=$(((megabytes * 1048576 - start + body - 1) / body))
{
    head -c "$start" "$big"
    for ((i = 0; i < copies; i++)); do tail -c +$((start + 1)) "$big" | head -c "$body"; done
    echo '}'
} >"$out"
