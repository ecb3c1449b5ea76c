#!/usr/bin/env bash
# Runs a test program that must fail, and checks how: its exit status, and texts that its output
# must hold.
#
#   expect-program-failure.sh STATUS TEXT... -- PROGRAM [ARGUMENT...]
set -uo pipefail

expected_status=$1
shift
expected=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    expected+=("$1")
    shift
done
shift

output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"

if [ "$status" -ne "$expected_status" ]; then
    echo "FAIL: the program ended with status $status, not $expected_status"
    exit 1
fi

for text in "${expected[@]}"; do
    if ! grep -qF -- "$text" <<<"$output"; then
        echo "FAIL: the output lacks: $text"
        exit 1
    fi
done
