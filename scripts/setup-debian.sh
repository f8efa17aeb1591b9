#!/usr/bin/env bash
# Installs, from Debian's packages, what the editor needs to build and run; with --tests, also
# what the test command needs (the fuzzing compiler, the X server and tools of the smoke suite,
# GoogleTest, Google Benchmark, the desktop-file and AppStream checkers, clang-format).
# Idempotent: packages already present are left alone.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libqt6svg6 libqt6printsupport6 qt6-qpa-plugins libgl-dev
    fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
    fonts-noto-cjk fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-urw-base35
    libuchardet-dev
)
test_packages=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth x11-utils openbox imagemagick xdotool xclip poppler-utils
    desktop-file-utils appstream
)
case "${1:-}" in
"") ;;
--tests) packages+=("${test_packages[@]}") ;;
*)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: ${missing[*]}; run as root to install them" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
