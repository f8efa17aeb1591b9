#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into the given directory and runs each for a bounded
# time on its seed corpus; a crash or a hang fails the run and leaves its input in the build dir.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build-fuzz"}
seconds=${DEDID_FUZZ_SECONDS:-30}
# The test command fuzzes one fixed sequence, so that its verdict is the same on every run of
# the same tree and a red run points at the change that broke it; DEDID_FUZZ_SEED=0 explores
# from a random seed, for hunting.
seed=${DEDID_FUZZ_SEED:-1}
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DDEDID_FUZZ=ON -DDEDID_TESTS=OFF \
    -DDEDID_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target fuzzers
# The RTF reader starts from the real RTF files of the shared corpus beside the clone too (the
# one the tests read), when it is there.
rtf_corpus="$root/../shared/corpus/rtf"
shopt -s nullglob
for fuzzer in "$dir"/bin/fuzz_*; do
    name=$(basename "$fuzzer")
    seeds=()
    [ -d "$root/tests/fuzz/seeds/${name#fuzz_}" ] && seeds+=("$root/tests/fuzz/seeds/${name#fuzz_}")
    [ "$name" = fuzz_rtf_reader ] && [ -d "$rtf_corpus" ] && seeds+=("$rtf_corpus")
    work="$dir/corpus/$name"
    mkdir -p "$work"
    if [ "$name" = fuzz_rtf_reader ]; then
        echo "reading back what the writer wrote of every seed"
        (cd "$dir" && DEDID_FUZZ_ROUNDTRIP=1 "$fuzzer" -runs=0 -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=0 "${seeds[@]}" 2>&1 | tail -3)
    fi
    echo "fuzzing $name for ${seconds}s (seed $seed) from ${seeds[*]:-nothing}"
    (cd "$dir" && "$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" "${seeds[@]}" 2>&1 | tail -3)
done
