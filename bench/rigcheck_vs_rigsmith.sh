#!/usr/bin/env bash
# Whole-process cost of checking a definition against compiling it: rigcheck
# against rigsmith, in instructions (callgrind, empty environment) and in
# wall time (medians of interleaved runs). Three inputs:
#   - the bundled example, which has nothing to report;
#   - the benchmark definition of rigsmith_vs_floor.sh
#     (bench/random_definition.h: 256 lines, keys drawn at random, values
#     like 1234.5678), on which rigcheck has much to say, nearly all of it
#     keys set again;
#   - the mistaken definition of the same header, 256 lines of the same
#     shape each with a mistake (a misspelled key, a glued unit, a comma),
#     checked against rigsmith compiling the valid benchmark definition:
#     what checking costs at its worst beside what compiling costs at all;
#   - the odd definition of the same header, 256 lines of up to some 300
#     bytes that no one types but a paste can make (thousands groups
#     without end, invisible spaces, control bytes, long ignore comments),
#     against the same: what each byte of a line costs to check and show.
# For each, rigcheck --fix on a copy of the text, against the plain check.
#
#   bench/rigcheck_vs_rigsmith.sh [build-dir] [rounds] [seed]
set -euo pipefail
build=${1:-build}
rounds=${2:-201}
seed=${3:-}
rigsmith=$(realpath "$build/rigsmith/rigsmith")
rigcheck=$(realpath "$build/rigcheck/rigcheck")
example=$(realpath "$(dirname "$0")/../examples/coupe.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"
make_definition "$seed" "$work/random.txt"
"$work/random_definition" --mistakes ${seed:+"$seed"} >"$work/mistaken.txt"
"$work/random_definition" --odd ${seed:+"$seed"} >"$work/odd.txt"

# Statuses 0 and 1 (rigcheck's "found something") both count as a run.
make_runner

echo "rounds: $rounds, seed: ${seed:-the fixed one}"
for input in example random mistaken odd; do
    text=$work/$input.txt
    [ "$input" = example ] && text=$example
    # rigsmith refuses the mistaken and odd texts: it is timed on the valid one.
    compiled_text=$text
    case $input in mistaken | odd) compiled_text=$work/random.txt ;; esac
    found=$("$rigcheck" -q "$text" | wc -l || true)
    echo
    echo "$input ($found diagnostics):"
    if command -v valgrind >/dev/null; then
        compiled=$(instructions "$rigsmith" "$compiled_text" "$work/out.cf")
        printf '  %-27s %s instructions (%s)\n' rigsmith "$compiled" "$(basename "$compiled_text")"
        for args in "" "-q" "--format=json" "-Wno-duplicate-key"; do
            checked=$(instructions "$rigcheck" $args "$text")
            printf '  %-27s %s instructions, %s x rigsmith\n' "rigcheck $args" "$checked" "$(ratio "$checked" "$compiled")"
            [ -z "$args" ] && plain=$checked
        done
        # --fix on a copy, measured against the plain check of the text:
        # it checks again what it wrote, and replaces the file.
        cp "$text" "$work/fixed.txt"
        fixed=$(instructions "$rigcheck" --fix "$work/fixed.txt")
        printf '  %-27s %s instructions, %s x rigcheck\n' "rigcheck --fix" "$fixed" "$(ratio "$fixed" "$plain")"
    fi
    # The runner allows rigcheck's status 1 to both: rigsmith must be seen
    # to compile the text first, or a failing compile would be timed.
    "$rigsmith" "$compiled_text" "$work/out.cf"
    test "$(wc -c <"$work/out.cf")" -eq 572
    load_before=$(load)
    read -r m_check m_compile < <("$work/runner" "$rounds" 1 "$rigcheck" "$text" -- "$rigsmith" "$compiled_text" "$work/out.cf")
    echo "  wall time, median: rigcheck $m_check us, rigsmith $m_compile us, $(ratio "$m_check" "$m_compile") x" \
        "(load average $load_before before, $(load) after)"
done
