#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display: started with a file, keys typed into the part size
# box complete from its list (letters go nowhere), a click on "Разрезать" writes the parts
# and shows the box, Return closes it, a click on "Выход" ends the program.
# Usage: split-in-real-window.sh PATH_TO_SKARVEL
set -euo pipefail
skarvel=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=tests/xvfb/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
start_virtual_display
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

head -c 25000000 /dev/urandom > "$work/movie.avi"
(cd "$work" && exec "$skarvel" "$work/movie.avi") &
app_pid=$!

main=$(xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1)
focus_window "$main"
xdotool mousemove --window "$main" 160 115 click 1            # the part size box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "ab1"                                  # "1" completes to "1.4Мб."
xdotool mousemove --window "$main" 419 29 click 1            # "Разрезать"
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Skarvel$' | head -n1) || fail "no box"
# 25,000,000 bytes in parts of 1,400,000: 17 full parts and 1,200,000 bytes in the 18th.
[ "$(stat -c %s "$work/movie.001")" = 1400000 ] || fail "the part size box did not complete to 1.4Мб."
[ "$(stat -c %s "$work/movie.018")" = 1200000 ] || fail "movie.018 has the wrong size"
[ -e "$work/movie.019" ] && fail "too many parts"
cat "$work"/movie.0?? | cmp -s - "$work/movie.avi" || fail "parts differ"

focus_window "$box"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Skarvel$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Skarvel$' >/dev/null 2>&1 && fail "Return did not close the box"

xdotool mousemove --window "$main" 419 173 click 1           # "Выход"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
wait "$app_pid" || fail "the program ended with an error"
app_pid=
echo "ok"
