#!/usr/bin/env bash
# Builds QLX Crumblix in Release (VST3, LV2, Standalone) and installs the VST3
# into ~/.vst3 and the LV2 into ~/.lv2. Run it as the user whose hosts should see it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)" --target QLXCrumblix_VST3 QLXCrumblix_LV2 QLXCrumblix_Standalone
cmake --install build-release --prefix "$HOME"

standalone=$(find "$(pwd)/build-release" -path '*/Standalone/QLX Crumblix' -type f | head -n 1)

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/QLX Crumblix.vst3"
echo "  LV2         $HOME/.lv2/QLX Crumblix.lv2"
echo "  Standalone  $standalone"
