#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test with CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
cd "$top/build"
# The tests run where the texts are as written; the language tests choose their own locale.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
# The tests of what the window tells the desktop need a session bus, and no test should reach
# the desktop of the session it was started from: they run under a bus of their own.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
"${bus[@]}" ctest --output-on-failure --parallel "$(nproc)" "$@"
