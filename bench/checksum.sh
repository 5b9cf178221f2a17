#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the CRC-32 of a split or join costs, on a page-cached file (1 GiB by default): the
# sum over memory (ISA-L against zlib), positional reads with the sum at a few chunk sizes
# (the verify command's way), and an in-kernel copy of the file alone against the same copy
# with the follower summing the source or the target behind it: wall time and peak RSS.
# Builds bench/checksum/ into build/bench-checksum/; run by hand, not by CI or CTest.
set -euo pipefail
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$TOP/bench/common.sh"
readonly BUILD=$TOP/build/bench-checksum
readonly WAYS=(none source target)

work_root=${BENCH_WORK:-$TOP/bench/out}
rounds=${BENCH_ROUNDS:-9}
size_mib=${BENCH_SIZE_MIB:-1024}
copy_kib=${BENCH_COPY_KIB:-8192}  # the largest in-kernel transfer of platform/StreamCopy.cpp
sum_kib=${BENCH_SUM_KIB:-256}     # kChecksumChunkSize
keep=0
run=""
gnu_time=/usr/bin/time
bench=""
other=0  # see other_load

usage() {
    cat <<EOF
usage: bench/checksum.sh [--work DIR] [--rounds N] [--size-mib N] [--copy-kib N] [--sum-kib N]
                         [--keep]
  --work DIR     where the file and its copy go (env BENCH_WORK; default bench/out)
  --rounds N     copy rounds per way (env BENCH_ROUNDS; default 9)
  --size-mib N   size of the file and of the buffer in memory (env BENCH_SIZE_MIB; default 1024)
  --copy-kib N   bytes per copy_file_range call, after each of which the follower may read on
                 (env BENCH_COPY_KIB; default 8192, the copy's largest call)
  --sum-kib N    the follower's chunk (env BENCH_SUM_KIB; default 256, the program's)
  --keep         leave the work folder in place
EOF
}

die() { echo "checksum.sh: $*" >&2; exit 1; }

parse_args() {
    while (($#)); do
        case $1 in
            --work) work_root=$2; shift ;;
            --rounds) rounds=$2; shift ;;
            --size-mib) size_mib=$2; shift ;;
            --copy-kib) copy_kib=$2; shift ;;
            --sum-kib) sum_kib=$2; shift ;;
            --keep) keep=1 ;;
            -h|--help) usage; exit 0 ;;
            *) usage >&2; exit 64 ;;
        esac
        shift
    done
}

build_bench() {
    echo "building checksum-bench ..."
    cmake -S "$TOP/bench/checksum" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" --target checksum-bench -j2 >/dev/null
    bench=$BUILD/checksum-bench
}

print_header() {
    echo "skarvel checksum benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')," \
         "built from $(git -C "$TOP" describe --always --dirty 2>/dev/null || echo "?")"
    echo "  machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
         "L2 $(( $(getconf LEVEL2_CACHE_SIZE) >> 10 )) KiB, $(uname -sr)"
    echo "  work:    $run ($(findmnt -no FSTYPE -T "$run" 2>/dev/null | head -n1)), $size_mib MiB"
    local busy=$(busy_percent)
    (( busy < 10 )) || echo "  WARNING: the CPUs are already ${busy}% busy; these figures will be low and noisy"
}

# The program's "key value" lines, indented.
show() { awk '{ printf "  %-22s %s\n", $1, $2 }'; }

bench_memory() {
    echo "CRC-32 over $size_mib MiB in memory, best of 5, GB/s:"
    "$bench" memory "$size_mib" | show
}

bench_read() {
    echo "positional reads of the cached file on one thread, best of 5, GB/s (reads alone; reads and sum):"
    "$bench" read "$run/source" | show
}

# One copy in way $1 ("none", or the file the follower sums), added to that way's series.
copy_once() {
    local way=$1
    "$gnu_time" -v -o "$run/time" "$bench" copy "$run/source" "$run/target" "$way" "$sum_kib" "$copy_kib" >"$run/out"
    local total copy crc rss cpu
    total=$(awk '$1 == "total_seconds" { print $2 }' "$run/out")
    copy=$(awk '$1 == "copy_seconds" { print $2 }' "$run/out")
    crc=$(awk '$1 == "crc" { print $2 }' "$run/out")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$run/time")
    cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { sum += $2 } END { print sum }' "$run/time")
    echo "$total $copy $rss $crc $cpu" >>"$run/series-$way"
    # Outside the timed region: the copy's dirty pages are dropped rather than written back
    # during the next round, and the source is read once more to keep it cached.
    rm -f "$run/target"; sync; cat "$run/source" >/dev/null
}

bench_copy() {
    echo "copy_file_range of the file in $copy_kib KiB calls, the follower reading $sum_kib KiB chunks," \
         "$rounds alternating rounds per way (seconds):"
    local r way before
    for way in "${WAYS[@]}"; do copy_once "$way"; : >"$run/series-$way"; done  # untimed warm-up
    before=$(cpu_sample)
    for (( r = 1; r <= rounds; r++ )); do
        for way in "${WAYS[@]}"; do copy_once "$way"; done
        printf '  round %2d: alone %s   summing the source %s   summing the target %s\n' "$r" \
            "$(last_total none)" "$(last_total source)" "$(last_total target)"
    done
    other=$(other_load "$before" "$(cpu_sample)")
}

# Each way's series: a line per round, "total-seconds copy-seconds peak-RSS-KiB crc cpu-seconds".
series() { cat "$run/series-$1"; }
last_total() { series "$1" | tail -n1 | cut -d' ' -f1; }

median_of_column() {
    series "$1" | cut -d' ' -f"$2" | sort -n | awk '
        { v[NR] = $1 }
        END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
fastest() { series "$1" | cut -d' ' -f1 | sort -n | head -n1; }
peak_rss() { series "$1" | cut -d' ' -f3 | sort -n | tail -n1; }
# The one sum a series gave, or DIFFER.
the_crc() { series "$1" | cut -d' ' -f4 | sort -u | awk '{ n++; c = $1 } END { print (n == 1 ? c : "DIFFER") }'; }

print_summary() {
    echo
    echo "copy summary, seconds: the whole run (the copy and the wait for the last sum), median and"
    echo "fastest, with their ratios to the copy alone; the median of the copy calls alone; the median"
    echo "CPU time (user and system, both threads)"
    local base=$(median_of_column none 1) base_fastest=$(fastest none) way median quickest
    printf '  %-8s %8s %7s %8s %7s %10s %8s %12s  %s\n' way median ratio fastest ratio "copy only" cpu "peak RSS" crc
    for way in "${WAYS[@]}"; do
        median=$(median_of_column "$way" 1)
        quickest=$(fastest "$way")
        printf '  %-8s %8s %7s %8s %7s %10s %8s %8s KiB  %s\n' "$way" "$median" "$(ratio "$median" "$base")" \
            "$quickest" "$(ratio "$quickest" "$base_fastest")" "$(median_of_column "$way" 2)" \
            "$(median_of_column "$way" 5)" "$(peak_rss "$way")" "$([[ $way == none ]] && echo - || the_crc "$way")"
    done
    local sums=$(the_crc source)
    [[ $sums != DIFFER && $sums == "$(the_crc target)" ]] ||
        die "the sums differ: source $sums, target $(the_crc target)"
    echo "  check: every sum of the source and of the target is $sums"
    echo "  other load during the rounds: ${other}% of one CPU (kernel write-back included)"
}

main() {
    parse_args "$@"
    build_bench
    ensure_gnu_time
    make_run_folder checksum 2
    print_header
    make_source "$run/source" "$size_mib"
    bench_memory
    bench_read
    bench_copy
    print_summary
}

main "$@"
