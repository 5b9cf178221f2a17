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
ctest --output-on-failure --parallel "$(nproc)" "$@"
