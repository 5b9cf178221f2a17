#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display with a window manager: once the manager has framed
# the main window, the outer frame (title bar and borders included) is centred on the
# screen, within a pixel. Waits for the manager and for the frame extents it announces
# instead of sleeping, then gives the program time to settle on its place. Every wait is
# bounded by the clock, not by a count of looks, and generous: on a loaded machine each look
# itself takes long, and the program may be slow to start.
# Usage: centred-under-window-manager.sh PATH_TO_SKARVEL
set -euo pipefail
skarvel=$(readlink -f "$1")
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: needs $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
app_pid=
wm_pid=
xvfb_pid=
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, it still cleans up.
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command every tenth of a second until it succeeds, for at most $1 seconds of the
# clock (and at least one more try once they have passed).
await() {
  local until=$((SECONDS + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# The window manager and the program keep their caches, settings and runtime files in the
# temporary folder, never in the user's home, and read no user configuration of their own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM SESSION_MANAGER

# shellcheck source=tests/xvfb/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
start_virtual_display

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
manager_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
await 30 manager_running || fail "openbox did not take over the display: $(cat "$work/openbox.log")"

started=$SECONDS
(cd "$work" && exec "$skarvel") &
app_pid=$!
main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1) ||
  fail "the main window did not appear"

# "left, right, top, bottom" as the manager announces them once it has framed the window.
frame_extents() {
  xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}
framed() { [ -n "$(frame_extents)" ]; }
await 30 framed || fail "the window manager announced no frame for the main window"
framed_after=$((SECONDS - started))

# Where the frame lies: "x y width height" on the screen. xwininfo's absolute position is
# the client area's; xdotool's getwindowgeometry adds the client's offset in its frame once
# more on some versions, so it is not used here.
client_field() { sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p" <<<"$2"; }
outer_frame() {
  local info left right top bottom
  info=$(xwininfo -id "$main") || return 1
  read -r left right top bottom <<<"$(frame_extents)"
  echo "$(($(client_field 'Absolute upper-left X' "$info") - left))" \
       "$(($(client_field 'Absolute upper-left Y' "$info") - top))" \
       "$(($(client_field Width "$info") + left + right))" \
       "$(($(client_field Height "$info") + top + bottom))"
}
root_info=$(xwininfo -root)
screen_width=$(client_field Width "$root_info")
screen_height=$(client_field Height "$root_info")

# Centred within a pixel: twice the distance between the centres is at most 2.
centred() {
  local x y width height
  read -r x y width height <<<"$1"
  local dx=$((2 * x + width - screen_width)) dy=$((2 * y + height - screen_height))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

# The program may move the window again once it learns its frame: it passes once the frame
# has been centred at every look for two seconds of the clock and at least five looks in a
# row, and fails when it is not so within thirty seconds. A look that catches the window
# between a move and the frame's next announcement only starts the count again.
looks=0
since=
frame=
deadline=$((SECONDS + 30))
while [ "$SECONDS" -le "$deadline" ]; do
  if frame=$(outer_frame) && centred "$frame"; then
    [ "$looks" -eq 0 ] && since=$SECONDS
    looks=$((looks + 1))
    if [ "$looks" -ge 5 ] && [ $((SECONDS - since)) -ge 2 ]; then
      echo "ok: frame $frame on ${screen_width}x${screen_height}"
      exit 0
    fi
  else
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    looks=0
  fi
  sleep 0.1
done
read -r x y width height <<<"$frame"
fail "the main window's frame (${width}x${height} at $x,$y, extents $(frame_extents | tr ' ' ,)) is not centred" \
     "on the ${screen_width}x${screen_height} screen: $x px left, $((screen_width - x - width)) px right," \
     "$y px above, $((screen_height - y - height)) px below; framed ${framed_after} s after the start"
