# What the whole-process benchmarks share; sourced, with `work` set to a
# scratch folder.

# The benchmark definition (bench/random_definition.h) for `seed`, or for
# the fixed seed when it is empty, to the file `out`: 256 lines, keys in
# random order drawn from the key table, values like 1234.5678. Every run
# and every machine gets the same text for the same seed.
make_definition() {
    local seed=$1 out=$2 source
    source=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
    c++ -std=c++20 -O2 -I"$source/carfile" -o "$work/random_definition" "$source/bench/random_definition.cpp"
    "$work/random_definition" ${seed:+"$seed"} >"$out"
    test "$(wc -l <"$out")" -eq 256
}

# The runner that times each run from fork to reaped exit, so no shell
# start-up is counted: $work/runner.
make_runner() {
    cc -O2 -o "$work/runner" "$(dirname "${BASH_SOURCE[0]}")/interleave.c"
}

# Instructions of one whole run, counted with an empty environment: the C
# library's start-up walks every variable, so a large environment adds the
# same instructions to every program. A status other than 0 is no failure
# here (rigcheck's 1 says it found something).
instructions() {
    { env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
        sed -n 's/.*Collected : //p'
}

ratio() { awk -v a="$1" -v b="$2" -v digits="${3:-2}" 'BEGIN { printf "%.*f", digits, a / b }'; }

# The load average now: wall times depend on what else the machine runs,
# and the load before and after the timed rounds says how quiet it was.
load() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown; }
