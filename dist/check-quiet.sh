#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a checker and fails when it prints anything: desktop-file-validate reports hints and
# warnings but still exits with success.
#   check-quiet.sh PROGRAM ARGUMENT...
status=0
said=$("$@" 2>&1) || status=$?
if [ -n "$said" ]; then
    printf '%s\n' "$said"
    exit 1
fi
exit "$status"
