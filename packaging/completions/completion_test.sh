#!/usr/bin/env bash
# The bash completion of rigcheck, rigdump and rigsmith, as bash asks for it
# when Tab is pressed: one row a case, the words on the line (the last one
# being completed) and the completions expected, in a folder with a text,
# a car file, a folder and a file named like an option; then one line
# typed into bash on a terminal. rigcheck must be on the PATH: its --help
# lists the codes.
#
#   completion_test.sh COMPLETION-SCRIPT SCRATCH-DIR
set -u
source "$1" || exit 1
rm -rf "$2" && mkdir -p "$2/cars" && cd "$2" || exit 1
touch car.txt coupe.cf COUPE2.CF -- -odd.txt cars/a.cf

failures=0
# expect "WORDS ON THE LINE" "EXPECTED COMPLETIONS..." (sorted, space-separated)
expect()
{
    local line=$1 want=$2 got
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\) .*/\1/')"
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$want" ]]; then
        echo "FAILED: '$line': got '$got', expected '$want'"
        failures=$((failures + 1))
    fi
}

expect "rigcheck --f" "--fix --format=json --format=text"
expect "rigcheck --format = " "json text"
expect "rigcheck --format = j" "json"
expect "rigcheck --format " "json text" # the value as the next word
expect "rigcheck --color = a" "always auto"
expect "rigcheck --color n" "never"
expect "rigcheck --col" "--color=always --color=auto --color=never"
expect "rigcheck -h" "-h"
expect "rigcheck --exp" "--explain"
expect "rigcheck --l" "--lsp"
expect "rigcheck --explain line" "line-ends" # the value as the next word
expect "rigcheck --explain = u" "unknown-key unset-key unused-ignore"
expect "rigcheck -q --color=never c" "car.txt cars coupe.cf"
expect "rigcheck -Wno-du" "-Wno-duplicate-key"
expect "rigcheck -Wno-unknown" ""   # an error cannot be silenced
expect "rigcheck -Wno-en" "-Wno-encoding" # an error or a warning
expect "rigcheck -q c" "car.txt cars coupe.cf"
expect "rigcheck car.txt -- -" "-odd.txt"
expect "rigcheck cars/" "cars/a.cf"
expect "rigdump " "COUPE2.CF cars coupe.cf"
expect "rigdump --" "--help --version"
expect "rigdump coupe.cf " ""
expect "rigsmith c" "car.txt cars coupe.cf"
expect "rigsmith car.txt " "COUPE2.CF cars coupe.cf"
expect "rigsmith car.txt car" "cars"
expect "rigsmith car.txt car.cf " ""

# As bash itself completes on a terminal, which script(1) gives it: there,
# the completion's options decide how readline quotes what it inserts, and
# an option's = must stay as it is (not --format\=).
if command -v script >/dev/null; then
    printf 'PS1="ready> "\nHISTFILE=/dev/null\nsource "%s"\n' "$1" >rc
    # What the terminal shows, without the bell that an ambiguous match
    # rings; and a wait until it shows TEXT, of at most ten seconds.
    shown() { tr -d '\a' 2>/dev/null <screen; }
    wait_for() { for _ in $(seq 100); do shown | grep -qF -- "$1" && return; sleep 0.1; done; }
    type_line() {
        wait_for "ready> "
        printf 'rigcheck --form\t'
        wait_for "rigcheck --format"
        printf '\025exit\n' # the line taken back, and bash left
    }
    rm -f screen
    type_line | timeout 20 script -qfec "bash --noprofile --rcfile rc -i" screen >/dev/null
    if ! shown | grep -qF -- "rigcheck --format=" || shown | grep -qF -- "--format\\="; then
        echo "FAILED: 'rigcheck --form' and Tab on a terminal:"
        cat -v screen
        failures=$((failures + 1))
    fi
fi
exit "$failures"
