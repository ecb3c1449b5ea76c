#!/usr/bin/env bash
# Runs a test program whose one test passes but raises a JUCE assertion outside the test: the
# program must report the assertion and fail.
set -uo pipefail

output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"

if [ "$status" -ne 1 ]; then
    echo "FAIL: the program ended with status $status, not 1"
    exit 1
fi

for expected in '[  PASSED  ] 1 test.' 'JUCE Assertion failure in juce_AbstractFifo.cpp' 'raised while no test was running'; do
    if ! grep -qF -- "$expected" <<<"$output"; then
        echo "FAIL: the output lacks: $expected"
        exit 1
    fi
done
