#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three
# times: a normal build (warnings are errors), a build with AddressSanitizer
# and UndefinedBehaviorSanitizer, where any report fails the run, and a
# build with clang (warnings are errors); then a ThreadSanitizer build of the
# tests of threads alone (every test that starts threads: concurrent checks and
# prints through the module, first uses of the shared caches and catalogue),
# where any report fails the run;
# last, each fuzzing target runs for a short time (scripts/run-fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== normal build"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

echo "== sanitizer build"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

echo "== clang build"
cmake --preset clang
cmake --build --preset clang
ctest --preset clang

echo "== thread sanitizer build"
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan

echo "== fuzzing"
bash scripts/run-fuzz.sh 30
