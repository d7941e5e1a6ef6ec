#!/usr/bin/env bash
# The workshop page's keystroke to frame, in chromium, on three 256-line
# definitions: the benchmark definition of rigsmith_vs_floor.sh (keys in
# random order, many set again), the mistaken one of rigcheck_vs_rigsmith.sh
# (a mistake on every line, some 370 problems), both from `seed`, and the
# example with gear ratios repeated, as the page's browser test types.
# Needs the built page (web/scripts/build.mjs), web/node_modules (npm ci)
# and chromium.
#
#   bench/page_keystrokes.sh [page] [rounds] [seed]
set -euo pipefail
bench=$(dirname "$0")
page=$(realpath "${1:-$bench/../build-web/page/workshop.html}")
rounds=${2:-5}
seed=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$bench/common.sh"
make_definition "$seed" "$work/random.txt"
"$work/random_definition" --mistakes ${seed:+"$seed"} >"$work/mistaken.txt"
# The test's own text: the example's stored lines, then g1 to g7 again and
# again up to 256 lines; its last line becomes the mass.
grep -v -e '^[[:space:]]*;' -e '^[[:space:]]*$' "$bench/../examples/coupe.txt" | tr -d '\r' |
    awk '{ print } END { for (i = 1; NR + i <= 256; i++) printf "g%d %.2f\n", (i - 1) % 7 + 1, 3.5 - i / 100 }' \
        >"$work/example-and-gears.txt"
node "$bench/page_keystrokes.mjs" "$page" "$rounds" "$work/random.txt" "$work/mistaken.txt" "$work/example-and-gears.txt"
