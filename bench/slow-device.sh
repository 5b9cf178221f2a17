#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A split and a join onto a slow device, as a USB stick or an SD card is: a loop device with
# ext4 on it whose writes are throttled (cgroup v2 io.max where the machine has it, else the
# v1 blkio throttle), against what the device alone takes to write the same bytes back (the
# file written into the page cache untimed, then only `sync -d` timed). Root only. Median wall
# times of alternating rounds and their ratios. See bench/README.md.
set -euo pipefail
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
cli=${SKARVEL_CLI:-$TOP/build/cli/skarvel-cli}
rate_mib=${BENCH_RATE_MIB:-20}
size_mib=${BENCH_SIZE_MIB:-96}
rounds=${BENCH_ROUNDS:-3}

die() { echo "slow-device.sh: $*" >&2; exit 1; }
while (($#)); do
    case $1 in
        --cli) cli=$2; shift ;;
        --rate-mib) rate_mib=$2; shift ;;
        --size-mib) size_mib=$2; shift ;;
        --rounds) rounds=$2; shift ;;
        -h|--help) sed -n '3,7p' "$0"; echo "usage: bench/slow-device.sh [--cli PATH] [--rate-mib N] [--size-mib N] [--rounds N]"; exit 0 ;;
        *) exit 64 ;;
    esac
    shift
done
[[ $(id -u) == 0 ]] || die "needs root: it makes and throttles a loop device"
[[ -x $cli ]] || die "no skarvel-cli at $cli"

work=$(mktemp -d /var/tmp/skarvel-slow.XXXXXX)
loop=""
throttle=""
cleanup() {
    [[ -n $throttle ]] && echo "$throttle 0" >"$(throttle_file)" 2>/dev/null || true
    [[ -n $throttle && -f /sys/fs/cgroup/io.max ]] && echo "$throttle wbps=max" >/sys/fs/cgroup/io.max 2>/dev/null || true
    mountpoint -q "$work/mnt" && umount "$work/mnt"
    [[ -n $loop ]] && losetup -d "$loop"
    rm -rf "$work"
}
trap cleanup EXIT

throttle_file() { echo /sys/fs/cgroup/blkio/blkio.throttle.write_bps_device; }

# The write-back of the kernel's flusher threads runs in the root group: the throttle goes there.
throttle_writes() {
    local device=$1 bytes=$(( rate_mib << 20 ))
    throttle=$(lsblk -dno MAJ:MIN "$device" | tr -d ' ')
    if [[ -f /sys/fs/cgroup/io.max ]]; then
        echo "$throttle wbps=$bytes" >/sys/fs/cgroup/io.max
    elif [[ -f $(throttle_file) ]]; then
        echo "$throttle $bytes" >"$(throttle_file)"
    else
        die "no cgroup throttle for block devices here"
    fi
}

seconds() { local s=$1 e=$2; echo "$e - $s" | bc; }
now() { date +%s.%N; }

truncate -s $(( size_mib * 3 + 64 ))M "$work/disk.img"
loop=$(losetup -f --show "$work/disk.img")
mkfs.ext4 -q "$loop"
mkdir -p "$work/mnt"
mount "$loop" "$work/mnt"
head -c $(( size_mib << 20 )) /dev/urandom >"$work/mnt/film.bin"
sync
throttle_writes "$loop"
echo "slow device: ext4 on $loop, writes throttled to $rate_mib MiB/s, $size_mib MiB, $rounds rounds"

declare -a alone split join
for (( r = 0; r < rounds; r++ )); do
    cat "$work/mnt/film.bin" >"$work/mnt/copy.bin"
    s=$(now); sync -d "$work/mnt/copy.bin"; alone+=("$(seconds "$s" "$(now)")")
    rm -f "$work/mnt/copy.bin"; sync
    cat "$work/mnt/film.bin" >/dev/null
    s=$(now); "$cli" split -q -f "$work/mnt/film.bin" 10Мб.; split+=("$(seconds "$s" "$(now)")")
    mv "$work/mnt/film.bin" "$work/mnt/source.bin"; sync
    cat "$work/mnt"/film.[0-9]* >/dev/null
    s=$(now); "$cli" join -q -f "$work/mnt/film.001" bin; join+=("$(seconds "$s" "$(now)")")
    cmp "$work/mnt/film.bin" "$work/mnt/source.bin" || die "the joined file differs"
    rm -f "$work/mnt"/film.[0-9]* "$work/mnt/film.crc"; sync
done

median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
a=$(median "${alone[@]}")
printf '%-26s %8s %8s\n' operation seconds "to device"
printf '%-26s %8s %8s\n' "device write-back alone" "$a" 1.00
for op in split join; do
    declare -n times=$op
    m=$(median "${times[@]}")
    printf '%-26s %8s %8s\n' "$op" "$m" "$(echo "scale=2; $m / $a" | bc)"
done
