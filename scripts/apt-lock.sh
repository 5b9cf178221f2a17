# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by install-deps.sh: the locks of the package system that another apt-get or dpkg
# (an unattended upgrade, another build) may hold, and waiting for them with a word of what
# is waited for. apt and dpkg lock with fcntl(2), so /proc/locks names the holder.

# The process id that holds a lock on the file $1, nothing when none does.
apt_lock_holder() {
    local dev ino id
    read -r dev ino < <(stat -L -c '%D %i' "$1" 2>/dev/null) || return 0
    dev=$((16#$dev))
    # /proc/locks writes a file as major:minor:inode, the device numbers in hex.
    id=$(printf '%02x:%02x:%s' $(((dev >> 8 & 0xfff) | (dev >> 32 & ~0xfff))) \
        $(((dev & 0xff) | (dev >> 12 & ~0xff))) "$ino")
    # A line "N: -> ..." is a process waiting for the lock, not one holding it.
    awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks
}

# Waits until nobody holds a lock on the file $1, $3 seconds at most, first saying on
# standard error that it waits for $2 and who holds it. Fails when the time is up.
wait_for_apt_lock() {
    local file=$1 what=$2 seconds=$3 holder
    holder=$(apt_lock_holder "$file")
    [ -n "$holder" ] || return 0
    echo "$(basename "$0"): waiting for $what ($file), held by process $holder" \
        "($(cat "/proc/$holder/comm" 2>/dev/null || echo unknown)), at most $seconds s" >&2
    local deadline=$((SECONDS + seconds))
    while [ -n "$(apt_lock_holder "$file")" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 1
    done
}
