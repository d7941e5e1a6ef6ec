#!/usr/bin/env bash
# Whole-process cost of respatch against coreutils doing the same I/O: cp for
# the backup, then one dd per slice into the new archive. The two commands
# are interleaved over many rounds so that drift of the machine hits both;
# each round starts from a fresh copy of the unpatched folder, untimed.
# respatch also flushes its backup to the disk, which cp does not.
#
#   bench/respatch_vs_coreutils.sh [build-dir] [rounds]
#
# Prints the median wall time of each, their ratio, and respatch's peak
# resident memory against the archive size. Needs GNU time (Debian: time).
set -euo pipefail
build=${1:-build}
rounds=${2:-41}
respatch=$(realpath "$build/respatch/respatch")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head -c 7109034 /dev/urandom >"$work/ui.res.orig"
head -c 117708 /dev/urandom >"$work/dashmod.bin"

coreutils_patch() {
    cp ui.res ui.bak
    dd if=dashmod.bin of=ui.res bs=3512 count=1 status=none
    dd if=ui.bak of=ui.res iflag=skip_bytes,count_bytes skip=3476 count=6927994 bs=8M oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=3512 count=59440 bs=64K oflag=append conv=notrunc status=none
    dd if=ui.bak of=ui.res iflag=skip_bytes,count_bytes skip=6933982 count=131292 bs=256K oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=62952 count=10996 bs=16K oflag=append conv=notrunc status=none
    dd if=dashmod.bin of=ui.res iflag=skip_bytes,count_bytes skip=73948 count=43760 bs=64K oflag=append conv=notrunc status=none
}

fresh() { cp "$work/ui.res.orig" "$work/ui.res"; rm -f "$work/ui.bak"; }

# Microseconds taken by "$@", run in the work folder.
time_us() {
    local start end
    start=${EPOCHREALTIME/./}
    (cd "$work" && "$@")
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

ours=() theirs=()
for ((i = 0; i < rounds; i++)); do
    fresh; ours+=("$(time_us "$respatch")")
    fresh; theirs+=("$(time_us coreutils_patch)")
done
# Both must have made the same archive.
fresh; (cd "$work" && "$respatch") && cp "$work/ui.res" "$work/ours.res"
fresh; (cd "$work" && coreutils_patch) && cmp "$work/ui.res" "$work/ours.res"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
fresh
# GNU time measures the program alone; a parent that forks itself would
# count its own pages too.
peak_kib=$(cd "$work" && /usr/bin/time -f %M "$respatch" 2>&1 >/dev/null)
echo "rounds:            $rounds"
echo "respatch median:   ${m_ours} us"
echo "coreutils median:  ${m_theirs} us"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "ratio:             %.3f (respatch / coreutils)\n", a / b }'
awk -v p="$peak_kib" 'BEGIN { printf "peak memory:       %d KiB = archive + %d KiB\n", p, p - 7109034 / 1024 }'
