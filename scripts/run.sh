#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the two programs (no tests) into build-run/, and starts
# the window; arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" >&2
cmake -S "$top" -B "$top/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >&2
cmake --build "$top/build-run" --parallel "$(nproc)" --target skarvel skarvel-cli >&2
exec "$top/build-run/app/skarvel" "$@"
