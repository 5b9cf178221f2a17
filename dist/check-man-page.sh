#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page as man shows it on an 80 column UTF-8 terminal and fails on any
# warning from groff or man: they mean a line that does not render as written.
#   check-man-page.sh PAGE
export MANWIDTH=80 LC_ALL=C.UTF-8
status=0
warnings=$(man --warnings -l "$1" 2>&1 >/dev/null) || status=$?
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
exit "$status"
