#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display with a window manager: once the manager has framed
# the main window, the outer frame (title bar and borders included) is centred on the
# screen, within a pixel. Waits for the manager, the window and the frame extents the
# manager announces instead of sleeping, then gives the program time to settle on its place.
# Every wait is bounded by the clock, not by a count of looks, and generous: on a loaded
# machine each look itself takes long, and the manager and the program may be slow to start.
# A wait for a process's doing ends at once when that process has ended, with its status and
# what it wrote.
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
# clock (and at least one more try once they have passed); with a process id as $2 (else
# "-"), gives up as soon as that process has ended.
await() {
  local until=$((SECONDS + $1)) pid=$2
  shift 2
  while :; do
    "$@" && return 0
    [ "$pid" = - ] || kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# How a process of this shell that should still run has ended, in $fate for a failure's text:
# "ended with status N" or "still running". Not in a subshell, which could not wait for it.
fate_of() {
  local status=0
  if kill -0 "$1" 2>/dev/null; then
    fate="still running"
  else
    wait "$1" 2>/dev/null || status=$?
    fate="ended with status $status"
  fi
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

# The manager is the check's tool, not what it checks: one that ends before it has taken
# over the display is started again, twice at most, each time given two minutes.
manager_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
for try in 1 2 3; do
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  await 120 "$wm_pid" manager_running && break
  if kill -0 "$wm_pid" 2>/dev/null; then
    fate_of "$xvfb_pid"
    fail "openbox did not take over the display in 120 s (Xvfb $fate): $(cat "$work/openbox.log" "$work/xvfb.log")"
  fi
  fate_of "$wm_pid"
  echo "openbox $fate before it took over the display (try $try): $(cat "$work/openbox.log")" >&2
  wm_pid=
done
if [ -z "$wm_pid" ]; then
  fate_of "$xvfb_pid"
  fail "openbox did not take over the display in three tries (Xvfb $fate): $(cat "$work/xvfb.log")"
fi

started=$SECONDS
(cd "$work" && exec "$skarvel") >"$work/skarvel.log" 2>&1 &
app_pid=$!
# Looked for at each poll rather than with xdotool's --sync, which gives up on the first
# window that goes away while it looks at it.
main_window() { main=$(xdotool search --onlyvisible --name '^Skarvel - Разрезать' 2>/dev/null | head -n1) && [ -n "$main" ]; }
if ! await 120 "$app_pid" main_window; then
  fate_of "$app_pid"
  fail "the main window did not appear in $((SECONDS - started)) s (the program $fate): $(cat "$work/skarvel.log")"
fi

# "left, right, top, bottom" as the manager announces them once it has framed the window.
frame_extents() {
  xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}
framed() { [ -n "$(frame_extents)" ]; }
await 30 - framed || fail "the window manager announced no frame for the main window"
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
