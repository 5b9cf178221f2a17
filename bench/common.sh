# SPDX-License-Identifier: GPL-3.0-or-later
# What the benchmarks share: GNU time, the run folder, the source file, the other load, the
# timed runs and their medians, the options of the timed ones.
# Sourced; the caller sets run, work_root, size_mib, keep, gnu_time and a die function, or
# has bench_options set them.

# The options durable.sh, recovery.sh and continue.sh take, over their environment's
# defaults: sets cli, work_root, rounds, size_mib, keep, run and gnu_time, and a die that
# names the script. $1 is the script's name; -h prints its opening comment.
bench_options() {
    bench_name=$1; shift
    cli=${SKARVEL_CLI:-$TOP/build/cli/skarvel-cli}
    work_root=${BENCH_WORK:-$TOP/bench/out}
    rounds=${BENCH_ROUNDS:-5}
    size_mib=${BENCH_SIZE_MIB:-1024}
    keep=0
    run=""
    gnu_time=/usr/bin/time
    while (($#)); do
        case $1 in
            --cli) cli=$2; shift ;;
            --work) work_root=$2; shift ;;
            --rounds) rounds=$2; shift ;;
            --size-mib) size_mib=$2; shift ;;
            --keep) keep=1 ;;
            -h|--help)
                awk 'NR > 2 && /^#/ { sub(/^# ?/, ""); print; next } NR > 2 { exit }' "$0"
                echo "usage: bench/$bench_name [--cli PATH] [--work DIR] [--rounds N] [--size-mib N] [--keep]"
                exit 0 ;;
            *) exit 64 ;;
        esac
        shift
    done
}
die() { echo "${bench_name:-bench}: $*" >&2; exit 1; }

# The run's own folder inside the work folder, removed at the end; $1 names it, $2 is how
# many times the file must fit in it.
make_run_folder() {
    local name=$1 copies=$2
    mkdir -p "$work_root"
    run=$(mktemp -d "$work_root/$name.XXXXXX")
    trap cleanup EXIT
    local need_kib=$(( (size_mib * copies + 256) * 1024 ))
    local free_kib=$(df -Pk "$run" | awk 'NR == 2 { print $4 }')
    (( free_kib >= need_kib )) || die "$run needs $(( need_kib / 1024 )) MiB free, has $(( free_kib / 1024 ))"
}

# GNU time, because it forks the command from its own small process. A child started by
# python's subprocess (or by any big parent) inherits the parent's high-water RSS at exec,
# so ru_maxrss would report ~13 MiB even for /bin/true.
ensure_gnu_time() {
    [[ -x $gnu_time ]] && return
    echo "installing GNU time ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
    [[ -x $gnu_time ]] || die "GNU time is needed for the peak RSS"
}

cleanup() {
    [[ -n $run && -d $run ]] || return 0
    if (( keep )); then echo "kept $run"; else rm -rf "$run"; fi
}

# Share of the CPUs that other processes kept busy during one second; they would show up
# as noise in every figure.
busy_percent() {
    local before after
    before=$(head -n1 /proc/stat); sleep 1; after=$(head -n1 /proc/stat)
    printf '%s\n%s\n' "$before" "$after" | awk '
        { idle[NR] = $5 + $6; total[NR] = 0; for (i = 2; i <= NF; i++) total[NR] += $i }
        END { printf "%.0f", 100 * (1 - (idle[2] - idle[1]) / (total[2] - total[1])) }'
}

# "machine ours seconds": busy CPU ticks of the whole machine, those of this script and of
# all it has waited for, and the uptime. Their change over the rounds tells how much else
# ran meanwhile.
cpu_sample() {
    local machine ours
    machine=$(awk 'NR == 1 { print $2 + $3 + $4 + $7 + $8 + $9 }' /proc/stat)
    ours=$(sed 's/.*) //' "/proc/$$/stat" | awk '{ print $12 + $13 + $14 + $15 }')
    echo "$machine $ours $(cut -d' ' -f1 /proc/uptime)"
}

# Percent of one CPU used by anything else between two samples, kernel threads included.
other_load() {
    awk -v hz="$(getconf CLK_TCK)" -v a="$1" -v b="$2" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        load = 100 * ((y[1] - x[1]) - (y[2] - x[2])) / ((y[3] - x[3]) * hz)
        printf "%.0f", (load > 0 ? load : 0)
    }'
}

# Random bytes, so that no file system can shortcut zeros; written back to disk and then
# read once, so every round starts from a page-cached source and no dirty pages.
make_source() {
    local path=$1 mib=$2
    mkdir -p "$(dirname "$path")"
    head -c $(( mib << 20 )) /dev/urandom >"$path"
    sync
    cat "$path" >/dev/null
}

# Runs "$@" under GNU time; appends "microseconds peak-RSS-KiB" to series $1. A failure ends
# the run, unless the caller's `tolerated SERIES STATUS` says that status is expected there.
measure() {
    local series=$1; shift
    local t0 t1 rc=0
    t0=${EPOCHREALTIME/[.,]/}
    "$gnu_time" -f %M -o "$run/rss" "$@" >/dev/null 2>"$run/stderr" || rc=$?
    t1=${EPOCHREALTIME/[.,]/}
    if (( rc != 0 )) && ! { declare -F tolerated >/dev/null && tolerated "$series" "$rc"; }; then
        cat "$run/stderr" >&2; die "'$*' exited with $rc"
    fi
    echo "$(( t1 - t0 )) $(tail -n1 "$run/rss")" >>"$run/$series"
}

# "median-seconds peak-RSS-KiB" of series $1.
median() { sort -n "$run/$1" | awk '{ t[NR] = $1 / 1e6; if ($2 > r) r = $2 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f %d\n", m, r }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
