#!/usr/bin/env bash
# Installs the Debian packages the build needs; with --tests also what the tests,
# benchmarks and fuzzing need. Does nothing when they are all there already.
set -euo pipefail

packages=(juce-modules-source cmake g++ pkg-config fonts-dejavu-core)

if [ "${1:-}" = "--tests" ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox libxtst-dev lilv-utils
               clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
