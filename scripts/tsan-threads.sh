#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tests of the threads of a copy (its own, FlushBehind, ChecksumFollower) with
# ThreadSanitizer in a build folder of their own and runs them there: a data race fails the
# run, naming both accesses.
# Usage: tsan-threads.sh BUILD_FOLDER [GENERATOR [C++ COMPILER]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
generator=${2:-Ninja}
compiler=${3:-c++}
cmake -S "$top" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSKARVEL_SANITIZE=thread -DSKARVEL_GUI=OFF -DBUILD_TESTING=ON >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --parallel 2 --target copy_tests checksum_tests >"$build.build.log" 2>&1 ||
  { tail -n 50 "$build.build.log" >&2; exit 1; }
# halt_on_error: the first race ends the program with its report, not a pass with a note.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/copy_tests" --gtest_filter='CopyRun*:FlushBehind*:WriteBehind*:FilesInFlight*' --gtest_brief=1
"$build/tests/checksum_tests" --gtest_filter='*ChecksumFollower*' --gtest_brief=1
