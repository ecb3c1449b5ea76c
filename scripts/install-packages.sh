#!/usr/bin/env bash
# Installs the Debian packages the build needs; with --tests also what the tests,
# benchmarks and fuzzing need. Installs nothing when they are all there already.
# Then checks that every tool the build calls is on the PATH, naming the package
# of any that is not.
set -euo pipefail

# package:tool pairs; a package without a tool is a library or data.
build=(juce-modules-source cmake:cmake make:make g++:g++ pkg-config:pkg-config mawk:awk fonts-dejavu-core)
tests=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev xvfb:xvfb-run xauth:xauth openbox:openbox
       lilv-utils:lv2info clang:clang++ libclang-rt-14-dev llvm-14:llvm-symbolizer-14)

wanted=("${build[@]}")
if [ "${1:-}" = "--tests" ]; then
    wanted+=("${tests[@]}")
fi

missing=()
for entry in "${wanted[@]}"; do
    package=${entry%%:*}
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Needs root or sudo to install: ${missing[*]}" >&2; exit 1; }
        sudo="sudo"
    fi

    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for entry in "${wanted[@]}"; do
    [ "$entry" = "${entry#*:}" ] && continue
    package=${entry%%:*}
    tool=${entry#*:}
    command -v "$tool" >/dev/null || { echo "Missing tool '$tool': install the Debian package '$package'." >&2; exit 1; }
done
