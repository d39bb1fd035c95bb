#!/usr/bin/env bash
# Instruction counts of the whole check (check_bench) against the bare SAX
# parse of the same bytes, with callgrind, for the typical declaration and
# the one with 500 participants. Each benchmark runs twice with one iteration
# and callgrind dumps after each run; the second run of each declaration is
# counted, so the module's one-time set-up (loading the metadata, the first
# use of the rules) is left out.
#
#   bash scripts/check-bench-counts.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-rel/. Prints one line per declaration: the
# counts in millions of instructions and each over the bare parse.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
bench="$build/bin/check_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# benchmark-filter function -> counts of the second runs, typical first
counts() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$2.%p" "--dump-after=*$3*" "$bench" \
        --benchmark_filter="$1" --benchmark_min_time=0.0001 --benchmark_repetitions=2 > /dev/null 2>&1
    for part in 2 4; do
        awk '/^(summary|totals):/ {print $2; exit}' "$out"/"$2".*."$part"
    done
}

mapfile -t bare < <(counts 'BareSaxParse' bare BM_BareSaxParse)
mapfile -t read < <(counts 'ReadOnly' read runCheck)
mapfile -t whole < <(counts 'WholeCheck' whole runCheck)

printf '%-16s %10s %10s %10s %8s %8s\n' declaration bare_Mi read_Mi check_Mi read_x check_x
names=(typical "500 participants")
for k in 0 1; do
    awk -v n="${names[$k]}" -v b="${bare[$k]}" -v r="${read[$k]}" -v w="${whole[$k]}" 'BEGIN {
        printf "%-16s %10.2f %10.2f %10.2f %8.2f %8.2f\n", n, b / 1e6, r / 1e6, w / 1e6, r / b, w / b }'
done
