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
rigsmith=$(realpath "$build/rigsmith/rigsmith")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"

make_definition "$seed" "$work/car.txt"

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

make_runner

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
echo "ratio:                  $(ratio "$m_ours" "$m_floor" 3) (rigsmith / floor)"
