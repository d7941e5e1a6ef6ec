#!/usr/bin/env bash
# Whole-process cost of rigsmith against the floor: a minimal static C
# program that reads the same definition text and writes 572 bytes, which
# is what any tool doing this job must at least pay. Both run interleaved
# over many rounds; instruction counts come from callgrind, which counts the
# same for the same binary and input whatever else the machine does.
#
#   bench/rigsmith_vs_floor.sh [build-dir] [rounds] [seed]
set -euo pipefail
build=${1:-build}
rounds=${2:-301}
seed=${3:-}
source=$(realpath "$(dirname "$0")/..")
rigsmith=$(realpath "$build/rigsmith/rigsmith")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark definition (bench/random_definition.h): 256 lines, keys in
# random order drawn from the key table, values like 1234.5678. Without a
# seed given, the fixed one: every run and every machine compiles the same
# text.
c++ -std=c++20 -O2 -I"$source/carfile" -o "$work/random_definition" "$source/bench/random_definition.cpp"
"$work/random_definition" ${seed:+"$seed"} >"$work/car.txt"
test "$(wc -l <"$work/car.txt")" -eq 256

cat >"$work/floor.c" <<'C'
#include <stdio.h>
int main(int argc, char **argv)
{
    static unsigned char text[1 << 16], car[572];
    FILE *in = fopen(argv[1], "rb"), *out;
    if (argc != 3 || !in) return 1;
    size_t n = fread(text, 1, sizeof text, in);
    car[n % 572] = 1;
    out = fopen(argv[2], "wb");
    if (!out || fwrite(car, 1, sizeof car, out) != sizeof car) return 1;
    return fclose(out) != 0 || fclose(in) != 0;
}
C
cc -O2 -static -o "$work/floor" "$work/floor.c"

# Times each run from fork to reaped exit, so no shell start-up is counted.
cc -O2 -o "$work/runner" "$(dirname "$0")/interleave.c"

# Counted with an empty environment: the C library's start-up walks every
# variable, so a large environment adds the same instructions to both.
instructions() {
    env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
        sed -n 's/.*Collected : //p'
}

# Wall time depends on what else the machine runs: the load average before
# and after the timed rounds says how quiet it was.
load() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown; }
load_before=$(load)
read -r m_ours m_floor < <("$work/runner" "$rounds" 0 "$rigsmith" "$work/car.txt" "$work/car.cf" \
    -- "$work/floor" "$work/car.txt" "$work/floor.cf")
load_after=$(load)
test "$(wc -c <"$work/car.cf")" -eq 572

echo "rounds:                 $rounds"
echo "load average:           $load_before before, $load_after after ($(nproc) cores)"
if command -v valgrind >/dev/null; then
    echo "rigsmith instructions:  $(instructions "$rigsmith" "$work/car.txt" "$work/car.cf")"
    echo "floor instructions:     $(instructions "$work/floor" "$work/car.txt" "$work/floor.cf")"
fi
echo "rigsmith median:        ${m_ours} us"
echo "floor median:           ${m_floor} us"
awk -v a="$m_ours" -v b="$m_floor" 'BEGIN { printf "ratio:                  %.3f (rigsmith / floor)\n", a / b }'
