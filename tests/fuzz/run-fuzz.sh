#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# replays every kept input (seeds and former crashes) once, then fuzzes each target
# for a bounded time. Exits non-zero on the first finding.
#
#   QLX_FUZZ_SECONDS   fuzzing time per target (default 30)
#   QLX_FUZZ_BUILD_DIR build folder (default build-fuzz at the top of the tree)
#   QLX_FUZZ_JOBS      parallel compile jobs (default: all cores)
#   QLX_FUZZ_SEED      libFuzzer seed (default 1, so a run explores the same inputs
#                      each time and a finding is reproducible; 0 picks a random one)
#
# A clean build takes about 4.5 minutes with 2 jobs (JUCE compiled with the
# sanitizers); keep the build folder between runs where possible.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${QLX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${QLX_FUZZ_SECONDS:-30}"
seed="${QLX_FUZZ_SEED:-1}"
jobs="${QLX_FUZZ_JOBS:-$(nproc)}"

sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS="-O1 -g $sanitize" \
    -DCMAKE_CXX_FLAGS="-O1 -g $sanitize" \
    -DQLX_BUILD_FUZZ=ON -DQLX_WARNINGS_AS_ERRORS=ON -DQLX_BUILD_TESTS=OFF -DQLX_BUILD_BENCH=OFF -DQLX_LTO=OFF

cmake --build "$build" -j "$jobs" --target qlx_fuzz_state qlx_fuzz_preset

fuzzer_dir="$build/tests/fuzz"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Debian's llvm-14 names its symbolizer with the version; without it a finding's
# stack prints as bare addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && symbolizer=$(command -v llvm-symbolizer-14); then
    export ASAN_SYMBOLIZER_PATH="$symbolizer"
fi

for target in state preset; do
    exe="$fuzzer_dir/qlx_fuzz_$target"
    kept="$here/corpus-$target"
    work="$build/fuzz-work/$target"
    mkdir -p "$work" "$build/fuzz-artifacts"

    echo "== $target: replaying $(ls "$kept" | wc -l) kept inputs"
    "$exe" -runs=0 "$kept"/*

    echo "== $target: fuzzing for ${seconds}s"
    "$exe" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
        "$work" "$kept"
done

echo "fuzzing found nothing"
