#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page as man shows it on an 80 column terminal, in UTF-8 and under a C
# locale without it (where the Cyrillic letters are written in Latin ones), and fails on
# any warning from groff or man: they mean a line that does not render as written.
#   check-man-page.sh PAGE
export MANWIDTH=80
unset LANGUAGE LC_MESSAGES
status=0
for locale in C.UTF-8 C; do
    warnings=$(LC_ALL=$locale man --warnings -l "$1" 2>&1 >/dev/null) || status=$?
    if [ -n "$warnings" ]; then
        printf 'under %s:\n%s\n' "$locale" "$warnings"
        status=1
    fi
done
exit "$status"
