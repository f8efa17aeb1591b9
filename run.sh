#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (optionally on a document).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/scripts/setup-debian.sh"
bash "$root/scripts/build.sh" "$root/build" -DDEDID_TESTS=OFF -DDEDID_BENCH=OFF
exec "$root/build/bin/dedid-erezar" "$@"
