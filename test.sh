#!/usr/bin/env bash
# Installs what the tests need, builds everything in Debug (JUCE's assertions on)
# and runs every test; windows open on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh --tests

jobs=$(nproc)

cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DQLX_BUILD_TESTS=ON -DQLX_BUILD_BENCH=ON -DQLX_WARNINGS_AS_ERRORS=ON
cmake --build build-tests -j"$jobs"

xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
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
