#!/usr/bin/env bash
# Installs what the tests need, builds everything in Debug (JUCE's assertions on) with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and runs every test; windows
# open on a virtual X display. A sanitizer report fails the test whose program made it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh --tests

jobs=$(nproc)

# For every program the test build runs, its own build steps included: reports with their
# stacks, leaks checked at exit. The build itself never recovers from a report.
sanitizer_settings=(ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DQLX_BUILD_TESTS=ON -DQLX_BUILD_BENCH=ON \
    -DQLX_WARNINGS_AS_ERRORS=ON -DQLX_SANITIZE=ON
env "${sanitizer_settings[@]}" cmake --build build-tests -j"$jobs"

env "${sanitizer_settings[@]}" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 &
    window_manager=$!
    sleep 2 # let the window manager take the display before windows open
    status=0
    ctest --test-dir build-tests --output-on-failure -j'"$jobs"' || status=$?
    kill "$window_manager" 2>/dev/null && wait "$window_manager" 2>/dev/null
    exit "$status"
'

if [ -x tests/fuzz/run-fuzz.sh ]; then
    tests/fuzz/run-fuzz.sh
fi
