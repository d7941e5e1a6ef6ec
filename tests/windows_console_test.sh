#!/bin/sh
# rigcheck.exe and compile.exe under Wine, on a console as Windows gives one.
# Each waits for a key after its report when it is alone on the console
# (started from Explorer), and never when it shares the console with the
# shell that started it. rigcheck.exe, double-clicked, says what to do
# instead of pointing to --help, and colours its report only where the
# console already takes escape sequences (Wine's accepts the mode, then
# shows them as text). script(1) gives Wine a terminal, which becomes the
# console.
#
#   windows_console_test.sh WINE-RUNNER RIGCHECK.EXE COMPILE.EXE TEXT SCRATCH-DIR
set -u
runner=$1 rigcheck=$2 compile=$3 text=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
prompt="Press a key to close this window."
failures=0
fail() { echo "FAILED: $*"; echo "stdout:"; cat out; echo "stderr:"; cat err; failures=$((failures + 1)); }

# The keyboard: a key at once, or a key only two seconds after the prompt
# is out (noting when it was pressed).
press_key() { printf k; }
press_key_after_prompt() {
    for _ in $(seq 120); do
        grep -qF "$prompt" err 2>/dev/null && break
        sleep 0.5
    done
    sleep 2
    date +%s%N >pressed
    printf k
}

# Runs COMMAND on a terminal with the keyboard KEYBOARD, its output in out
# and err, and notes when it ended; kills it after a minute. Sets status
# (124 when it was killed).
on_console() {
    keyboard=$1; shift
    command=""
    for word in "$@"; do command="$command '$word'"; done # no quotes in these paths
    rm -f out err pressed ended
    $keyboard | { timeout 60 script -qec "$command >out 2>err" /dev/null >/dev/null; echo $? >status; date +%s%N >ended; }
    status=$(cat status)
}

# Alone on its console: the report, the prompt, and the end only after the key.
on_console press_key_after_prompt "$runner" "$rigcheck" "$text"
[ "$status" -eq 0 ] && grep -qF "No errors and no warnings. $prompt" err || fail "rigcheck.exe alone: status $status"
[ "$(cat ended)" -gt "$(cat pressed)" ] || fail "rigcheck.exe alone: ended before the key was pressed"

# Double-clicked: no file, and no console to type --help on.
on_console press_key "$runner" "$rigcheck"
[ "$status" -eq 2 ] && grep -qF "Drop definition texts on rigcheck.exe" err && ! grep -qF -- "--help" err &&
    grep -qF "$prompt" err || fail "double-clicked: status $status"

# On the console of the cmd that started it: no prompt, so no wait. (cmd
# takes Windows paths; Wine shows the root of the system as Z:.)
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
on_console press_key "$runner" cmd /c "$(windows_path "$rigcheck")" "$(windows_path "$text")"
[ "$status" -eq 0 ] && [ ! -s err ] || fail "under cmd: status $status"

# A text dropped on compile.exe: what it did, the prompt, and the end only
# after the key.
cp "$text" car.txt
on_console press_key_after_prompt "$runner" "$compile" "$(windows_path "$PWD/car.txt")"
[ "$status" -eq 0 ] && grep -qF "car.txt: no errors and no warnings: compiled to car.cf" out &&
    grep -qF "$prompt" err || fail "compile.exe alone: status $status"
[ "$(cat ended)" -gt "$(cat pressed)" ] || fail "compile.exe alone: ended before the key was pressed"

# The report on the console itself, as the terminal shows it: plain. Wine
# draws each character with escapes of its own (the cursor hidden and
# shown, a space as erase and move), taken out here; an escape of the
# report would leave its "[0m" between the location and "error:".
printf 'redlin 7000\nftire 225/50 R16\nrtire 225/50 R16\n' >broken.txt
rm -f out err
press_key | timeout 60 script -qec "'$runner' '$rigcheck' broken.txt" screen >/dev/null
esc=$(printf '\033')
sed -e "s/$esc\[?25[lh]//g" -e "s/$esc\[K$esc\[1C/ /g" screen >out
grep -qF "broken.txt:1:1: error: 'redlin' is not a key" out || fail "the report on the console is not plain"

exit "$failures"
