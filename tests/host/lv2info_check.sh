#!/usr/bin/env bash
# Checks what lilv (through lv2info) reads from the LV2 bundle: the plug-in, its
# name and maker, stereo audio ports, and the twelve parameters in order.
set -euo pipefail

lv2dir=$1
uri=$2
info=$(LV2_PATH="$lv2dir" lv2info "$uri")

fail() { echo "FAIL: $*"; echo "$info"; exit 1; }

grep -q "Name: *QLX Crumblix$" <<<"$info" || fail "name"
grep -q "Author: *Corvane Audio$" <<<"$info" || fail "author"
[ "$(grep -c 'lv2core#AudioPort' <<<"$info")" -eq 4 ] || fail "expected four audio ports"
grep -q "lv2core#enabled" <<<"$info" || fail "no enabled (bypass) port"

labels=$(grep -h 'a lv2:Parameter' -A1 "$lv2dir"/*.lv2/dsp.ttl | sed -n 's/.*rdfs:label "\(.*\)".*/\1/p' | paste -sd,)
expected="Power,Character,Bits,Rate,Jitter,Alias,Drive,Noise,Quantize,Dither,Mix,Output"
[ "$labels" = "$expected" ] || fail "parameters: got '$labels'"

echo "lv2info: bundle, ports and parameters as expected"
