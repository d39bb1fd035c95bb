#!/usr/bin/env bash
# Writes the seed corpus of the whole-path fuzzing target (fuzz/seeds/whole/):
# the declarations of examples/, the first and the last case of every rule
# case file (rules-generated/tests/cases/) in the full form, and, in the
# reduced form, the data block that `euer2016 write` makes of each first
# case. Needs the ci build (cmake --preset ci && cmake --build --preset ci)
# for the command-line host. The output is committed.
set -euo pipefail
cd "$(dirname "$0")/.."

out=fuzz/seeds/whole
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

c++ -std=c++20 -O1 -I. fuzz/rule_case_seeds.cpp -o "$tmp/rule_case_seeds"
rm -rf "$out"
mkdir -p "$out"
cp examples/*.xml "$out"/
"$tmp/rule_case_seeds" rules-generated/tests/cases "$out"
for full in "$out"/*-first.xml; do
    reduced="${full%-first.xml}-written.xml"
    # Exit status 1 (errors found) still writes the block.
    build/bin/euer2016 write --test-case --test-date 20170131120000 "$full" -o "$reduced" > /dev/null || [ $? -eq 1 ]
done
echo "gen-whole-fuzz-seeds: $(find "$out" -type f | wc -l) seeds in $out"
