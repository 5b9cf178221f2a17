#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the recovery files cost a split: skarvel-cli split -n 10 of a page-cached file, until
# on the device, with --recovery 1 against the same split with the index alone (the default)
# and with neither (--no-manifest), in alternating rounds; then the peak memory of recovery
# data larger than the encoder's window (--recovery 3: two passes), and the time and memory
# of join, verify and repair of the set with one part deleted and another damaged. Median
# wall times, ratios, peak RSS from GNU time. See bench/README.md, "Recovery files".
set -euo pipefail
shopt -s nullglob
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$TOP/bench/common.sh"

bench_options recovery.sh "$@"

# Dirty pages written back and the source read once: each round starts from a page-cached
# source and no write-back of the round before.
prepare() { sync; cat "$@" >/dev/null; }

# Exit status 1 is the outcome verify gives a damaged set, and expected of the series "verify".
tolerated() { [[ $1 == verify && $2 == 1 ]]; }

clean() { rm -f "$run"/s/big.[0-9][0-9][0-9] "$run"/s/big.crc "$run"/s/big*.par2 "$run"/s/big.skv; }
split_with() {
    local series=$1; shift
    clean; prepare "$run/s/big.bin"
    measure "$series" "$cli" split -f "$@" "$run/s/big.bin"
}

main() {
    [[ -x $cli ]] || die "no skarvel-cli at $cli"
    ensure_gnu_time
    make_run_folder recovery 4
    mkdir -p "$run/s"
    make_source "$run/s/big.bin" "$size_mib"
    echo "recovery benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(git -C "$TOP" describe --always --dirty 2>/dev/null)"
    echo "  work: $run ($(findmnt -no FSTYPE -T "$run" | head -n1)), file $size_mib MiB in 10 parts, $rounds rounds, $(nproc) CPUs"
    local before after r
    before=$(cpu_sample)
    for (( r = 0; r < rounds; r++ )); do
        split_with with-recovery -n 10 --recovery 1
        split_with index-only -n 10
        split_with no-files -n 10 --no-manifest
    done
    after=$(cpu_sample)
    # Recovery data of three parts: more than the encoder's window, made in two passes.
    for (( r = 0; r < 2; r++ )); do split_with three-parts -n 10 --recovery 3; done
    for (( r = 0; r < 2; r++ )); do split_with ten-percent -n 10 --recovery 10%; done
    # The set with one part deleted and another damaged over 1 MiB, joined, verified, repaired.
    split_with untimed -n 10 --recovery 2
    for (( r = 0; r < 2; r++ )); do
        rm -f "$run/s/big.004" "$run/s/big.skv"
        dd if=/dev/urandom of="$run/s/big.007" bs=1M count=1 seek=20 conv=notrunc status=none
        prepare "$run"/s/big.[0-9][0-9][0-9]
        measure verify "$cli" verify "$run/s/big.001"
        prepare "$run"/s/big.[0-9][0-9][0-9]
        measure join "$cli" join -f "$run/s/big.001" skv
        cmp "$run/s/big.skv" "$run/s/big.bin" || die "the joined file differs"
        prepare "$run"/s/big.[0-9][0-9][0-9]
        measure repair "$cli" repair "$run/s/big.001"
        cat "$run"/s/big.[0-9][0-9][0-9] | cmp - "$run/s/big.bin" || die "the repaired parts differ"
    done
    echo
    printf '%-34s %10s %9s\n' operation seconds "RSS KiB"
    for series in with-recovery index-only no-files three-parts ten-percent verify join repair; do
        read -r t rss < <(median "$series")
        printf '%-34s %10s %9s\n' "$series" "$t" "$rss"
    done
    read -r with _ < <(median with-recovery)
    read -r index _ < <(median index-only)
    read -r none _ < <(median no-files)
    echo
    echo "--recovery 1 / index only: $(ratio "$with" "$index") (goal <= 1.25)"
    echo "--recovery 1 / no files:   $(ratio "$with" "$none")"
    echo "other load during the rounds: $(other_load "$before" "$after")% of one CPU"
}

main
