#!/usr/bin/env bash
# Whole-process cost of checking a definition against compiling it: rigcheck
# against rigsmith on the same text, in instructions (callgrind, empty
# environment) and in wall time (medians of interleaved runs). Three inputs:
# the bundled example, which has nothing to report; the 256 lines of
# rigsmith_vs_floor.sh (the example's keys, then mass set again 152 times);
# and 256 lines whose keys come at random from all 104 (from a seed) with
# values like 1234.5678, so that rigcheck has much to say.
#
#   bench/rigcheck_vs_rigsmith.sh [build-dir] [rounds] [seed]
set -euo pipefail
build=${1:-build}
rounds=${2:-201}
seed=${3:-13}
rigsmith=$(realpath "$build/rigsmith/rigsmith")
rigdump=$(realpath "$build/rigdump/rigdump")
rigcheck=$(realpath "$build/rigcheck/rigcheck")
example=$(realpath "$(dirname "$0")/../examples/coupe.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 104 keys, as rigdump writes them: no list of our own to fall behind.
"$rigsmith" "$example" "$work/example.cf"
"$rigdump" "$work/example.cf" | awk '!/^;/ && NF { print $1 }' >"$work/keys"
test "$(wc -l <"$work/keys")" -eq 104
# Both tire sizes must be set for the compile to succeed: when the draw left
# one out, one of the last two lines sets it.
awk -v seed="$seed" '
    { keys[n++] = $1 }
    END {
        srand(seed)
        for (i = 0; i < 256; i++) {
            line[i] = keys[int(rand() * n)]
            seen[line[i]] = 1
        }
        if (!seen["ftire"]) line[255] = "ftire"
        if (!seen["rtire"]) line[254] = "rtire"
        for (i = 0; i < 256; i++)
            if (line[i] == "ftire" || line[i] == "rtire")
                print line[i], "225/50 R16"
            else
                printf "%s %.4f\n", line[i], rand() * 10000
    }' "$work/keys" >"$work/random.txt"
test "$(wc -l <"$work/random.txt")" -eq 256
{
    grep -v -e '^;' -e '^$' "$example"
    for i in $(seq 1 152); do echo "mass 14$i.5 ; repeated"; done
} >"$work/repeated.txt"
test "$(wc -l <"$work/repeated.txt")" -eq 256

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

echo "rounds: $rounds, seed: $seed"
for input in example repeated random; do
    text=$work/$input.txt
    [ "$input" = example ] && text=$example
    found=$("$rigcheck" -q "$text" | wc -l || true)
    echo
    echo "$input ($found diagnostics):"
    if command -v valgrind >/dev/null; then
        compiled=$(instructions "$rigsmith" "$text" "$work/out.cf")
        echo "  rigsmith                  $compiled instructions"
        for args in "" "-q" "--format=json"; do
            checked=$(instructions "$rigcheck" $args "$text")
            printf '  rigcheck %-16s %s instructions, %s x rigsmith\n' "$args" "$checked" "$(ratio "$checked" "$compiled")"
        done
    fi
    read -r m_check m_compile < <("$work/runner" "$rounds" 1 "$rigcheck" "$text" -- "$rigsmith" "$text" "$work/out.cf")
    echo "  wall time, median: rigcheck $m_check us, rigsmith $m_compile us, $(ratio "$m_check" "$m_compile") x"
done
