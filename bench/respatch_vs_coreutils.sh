#!/usr/bin/env bash
# Whole-process cost of respatch against two yardsticks doing the same
# amount of I/O:
#   coreutils  cp for the backup, then one dd per slice into the new archive;
#   two cp     two plain whole-file copies of the archive, with no flush;
#   two cp+sync  the same, each copy flushed to the disk (`sync FILE`): the
#              least that any tool does which, like respatch, keeps its
#              backup and its result on the disk before it reports success.
# respatch flushes its backup, the new archive's length and the patched
# archive; its figure includes that.
#
# Before timing, respatch's and coreutils' results are compared byte for
# byte. Then every round runs the three commands, each from a fresh copy of
# the unpatched folder and a synced file system (both untimed), so that no
# run pays for the writeback of the one before it; the order of the three
# rotates from round to round, so that drift of the machine hits all alike.
#
#   bench/respatch_vs_coreutils.sh [build-dir] [rounds]
#
# Prints the median wall time of each, the ratios, and respatch's peak
# resident memory. Needs GNU time (Debian: time).
set -euo pipefail
build=${1:-build}
rounds=${2:-41}
respatch=$(realpath "$build/respatch/respatch")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/common.sh"

# Not compressible and different in every run of the script: inputs no
# build of ours was tuned to.
head -c 7109034 /dev/urandom >"$work/ui.res.orig"
head -c 117708 /dev/urandom >"$work/dashmod.bin"

respatch_run() { "$respatch"; }

coreutils_patch() {
    cp ui.res ui.bak
    dd if=dashmod.bin of=ui.res bs=3512 count=1 status=none
    dd if=ui.bak of=ui.res iflag=skip_bytes,count_bytes skip=3476 count=6927994 bs=8M oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=3512 count=59440 bs=64K oflag=append conv=notrunc status=none
    dd if=ui.bak of=ui.res iflag=skip_bytes,count_bytes skip=6933982 count=131292 bs=256K oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=62952 count=10996 bs=16K oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=73948 count=43760 bs=64K oflag=append conv=notrunc status=none
}

two_copies() {
    cp ui.res ui.bak
    cp ui.bak ui.copy
}

two_flushed_copies() {
    cp ui.res ui.bak
    sync ui.bak
    cp ui.bak ui.copy
    sync ui.copy
}

# A fresh unpatched folder, on the disk, before a timed run.
fresh() {
    rm -f "$work/ui.bak" "$work/ui.copy"
    cp "$work/ui.res.orig" "$work/ui.res"
    sync
}

# Microseconds taken by "$@", run in the work folder.
time_us() {
    local start end
    start=${EPOCHREALTIME/./}
    (cd "$work" && "$@")
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

# Both patchers must make the same files.
fresh; (cd "$work" && respatch_run) && cp "$work/ui.res" "$work/ours.res" && cp "$work/ui.bak" "$work/ours.bak"
fresh; (cd "$work" && coreutils_patch)
cmp "$work/ui.res" "$work/ours.res" && cmp "$work/ui.bak" "$work/ours.bak" && cmp "$work/ui.bak" "$work/ui.res.orig"
rm -f "$work/ours.res" "$work/ours.bak"

commands=(respatch_run coreutils_patch two_copies two_flushed_copies)
declare -A times
for ((i = 0; i < rounds; i++)); do
    for ((k = 0; k < ${#commands[@]}; k++)); do
        command=${commands[(i + k) % ${#commands[@]}]}
        fresh
        times[$command]+="$(time_us "$command") "
    done
done

median() { printf '%s\n' $1 | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_ours=$(median "${times[respatch_run]}")
m_coreutils=$(median "${times[coreutils_patch]}")
m_copies=$(median "${times[two_copies]}")
m_flushed=$(median "${times[two_flushed_copies]}")
fresh
# GNU time measures the program alone; a parent that forks itself would
# count its own pages too.
peak_kib=$(cd "$work" && /usr/bin/time -f %M "$respatch" 2>&1 >/dev/null)
echo "rounds:            $rounds (each run from a synced file system)"
echo "respatch median:   ${m_ours} us"
echo "coreutils median:  ${m_coreutils} us"
echo "two cp median:     ${m_copies} us"
echo "two cp+sync median: ${m_flushed} us"
echo "ratio:             $(ratio "$m_ours" "$m_coreutils" 3) (respatch / coreutils)"
echo "ratio:             $(ratio "$m_ours" "$m_copies" 3) (respatch / two cp)"
echo "ratio:             $(ratio "$m_ours" "$m_flushed" 3) (respatch / two cp+sync)"
echo "peak memory:       ${peak_kib} KiB"
