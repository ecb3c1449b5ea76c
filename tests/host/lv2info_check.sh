#!/usr/bin/env bash
# Checks what lilv (through lv2info) reads from the LV2 bundle: the plug-in, its
# name and maker, stereo audio ports, the twelve parameters in order, and the items
# of the two list parameters with the plain values that select them.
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

# "label=value" of each scale point of one parameter, in the bundle's order.
scale_points() {
    awk -v param="plug:$1" '
        $0 == param                     { inside = 1; next }
        /^plug:/                        { inside = 0 }
        inside && /rdfs:label/ && seen  { label = $0; sub (/.*rdfs:label "/, "", label); sub (/".*/, "", label) }
        inside && /lv2:scalePoint/      { seen = 1 }
        inside && seen && /rdf:value/   { value = $2; sub (/ *;.*/, "", value); printf "%s%s=%s", sep, label, value; sep = "," }
    ' "$lv2dir"/*.lv2/dsp.ttl
}

points=$(scale_points character)
[ "$points" = "Clean=0,Sampler=1,8-Bit=2,16-Bit=3,DAC=4,Broken=5" ] || fail "character list: got '$points'"
points=$(scale_points quantize)
[ "$points" = "Round=0,Trunc=1,Shift=2" ] || fail "quantize list: got '$points'"

echo "lv2info: bundle, ports, parameters and list values as expected"
