#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, builds, and runs every test
# headless: once in a normal build, then the libFuzzer targets for a bounded time, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/scripts/setup-debian.sh" --tests
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The C++ sources as .clang-format lays them out, before anything is built.
find "$root/src" "$root/tests" "$root/tools" "$root/bench" -name '*.cpp' -o -name '*.h' |
    xargs clang-format --dry-run --Werror

bash "$root/scripts/build.sh" "$root/build" -DDEDID_WERROR=ON -DDEDID_TESTS=ON -DDEDID_BENCH=ON
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs")

bash "$root/scripts/run-fuzzers.sh" "$root/build-fuzz"

bash "$root/scripts/build.sh" "$root/build-asan" -DDEDID_WERROR=ON -DDEDID_SANITIZE=ON \
    -DDEDID_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# LSan's walk of the dynamic TLS blocks of the plugins Qt loads crashes its tracer in Debian's GCC 12
# runtime ("Tracer caught signal 11" after every test has passed); static TLS is still scanned.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's own libraries (D-Bus, fontconfig) are theirs, not ours; the file
# names each library, so that a leak of ours is reported whatever Qt frames lie above it.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
cd "$root/build-asan"
ctest --output-on-failure --parallel "$jobs"
