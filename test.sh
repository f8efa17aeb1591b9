#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/scripts/setup-debian.sh"
export QT_QPA_PLATFORM=offscreen
flags=()
[ "${CI:-}" = true ] && flags+=(-DDEDID_WERROR=ON)
bash "$root/scripts/build.sh" "$root/build" "${flags[@]}"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"
