#!/usr/bin/env bash
# Writes the seed corpus of the reader fuzzing targets (fuzz/seeds/reader/)
# from the inputs of the reader tests: each test input that the reader test
# fixtures read is written under its MD5 digest; inputs above 64 KiB are left
# out, so that the fuzzer keeps to small inputs. Needs the ci build
# (cmake --preset ci && cmake --build --preset ci). The output is committed.
set -euo pipefail
cd "$(dirname "$0")/.."

out=fuzz/seeds/reader
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The test executables of the readers' test sources (none left over from
# removed ones).
for src in io/tests/*_test.cpp; do
    t="build/bin/io_$(basename "$src" .cpp)"
    RAVO_FUZZ_SEED_DIR="$tmp" RAVO_TEST_DATA="$PWD" "$t" --gtest_brief=1 > /dev/null
done

rm -rf "$out"
mkdir -p "$out"
find "$tmp" -type f -size -65537c -exec cp {} "$out"/ \;
echo "gen-fuzz-seeds: $(find "$out" -type f | wc -l) seeds in $out"
