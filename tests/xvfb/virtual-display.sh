# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks of the real window. start_virtual_display starts Xvfb on a free
# display number, told by the server itself, in the folder $work, sets xvfb_pid and points
# DISPLAY at it.
start_virtual_display() {
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  # A busy machine may take a while: up to 30 s.
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
