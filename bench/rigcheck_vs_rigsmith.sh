#!/usr/bin/env bash
# Whole-process cost of checking a definition against compiling it: rigcheck
# against rigsmith on the same text, in instructions (callgrind, empty
# environment) and in wall time (medians of interleaved runs). Two inputs:
# the bundled example, which has nothing to report, and the benchmark
# definition of rigsmith_vs_floor.sh (bench/random_definition.h: 256 lines,
# keys drawn at random, values like 1234.5678), on which rigcheck has much
# to say, nearly all of it keys set again.
#
#   bench/rigcheck_vs_rigsmith.sh [build-dir] [rounds] [seed]
set -euo pipefail
build=${1:-build}
rounds=${2:-201}
seed=${3:-}
source=$(realpath "$(dirname "$0")/..")
rigsmith=$(realpath "$build/rigsmith/rigsmith")
rigcheck=$(realpath "$build/rigcheck/rigcheck")
example=$source/examples/coupe.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -I"$source/carfile" -o "$work/random_definition" "$source/bench/random_definition.cpp"
"$work/random_definition" ${seed:+"$seed"} >"$work/random.txt"
test "$(wc -l <"$work/random.txt")" -eq 256

# Statuses 0 and 1 (rigcheck's "found something") both count as a run.
cc -O2 -o "$work/runner" "$(dirname "$0")/interleave.c"

# Counted with an empty environment: the C library's start-up walks every
# variable, so a large environment adds the same instructions to both.
# rigcheck's status is 1 when it finds something; that is no failure here.
instructions() {
    { env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
        sed -n 's/.*Collected : //p'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "rounds: $rounds, seed: ${seed:-the fixed one}"
for input in example random; do
    text=$work/$input.txt
    [ "$input" = example ] && text=$example
    found=$("$rigcheck" -q "$text" | wc -l || true)
    echo
    echo "$input ($found diagnostics):"
    if command -v valgrind >/dev/null; then
        compiled=$(instructions "$rigsmith" "$text" "$work/out.cf")
        printf '  %-27s %s instructions\n' rigsmith "$compiled"
        for args in "" "-q" "--format=json" "-Wno-duplicate-key"; do
            checked=$(instructions "$rigcheck" $args "$text")
            printf '  %-27s %s instructions, %s x rigsmith\n' "rigcheck $args" "$checked" "$(ratio "$checked" "$compiled")"
        done
    fi
    read -r m_check m_compile < <("$work/runner" "$rounds" 1 "$rigcheck" "$text" -- "$rigsmith" "$text" "$work/out.cf")
    echo "  wall time, median: rigcheck $m_check us, rigsmith $m_compile us, $(ratio "$m_check" "$m_compile") x"
done
