#!/usr/bin/env bash
# Instruction counts of the whole check (check_bench) against the bare SAX
# parse of the same bytes, with callgrind, for the shapes of declaration of
# bench/CheckDeclarations.h. Each benchmark runs twice with one iteration and
# callgrind dumps after each run; the second run is counted, so the module's
# one-time set-up (loading the metadata, the first use of the rules) is left
# out. An iteration of the check also parses the bytes bare once (the paired
# timing), which is taken off its count.
#
#   bash scripts/check-bench-counts.sh [BUILD_DIR] [SHAPE_NUMBERS]
#
# BUILD_DIR defaults to build-rel/, SHAPE_NUMBERS to "0 1 2 3 4 5" (the
# numbers of the shapes in kShapes; 6 and 7, 10 and 50 MB, take long under
# callgrind). Prints one line per shape: the counts in millions of
# instructions and each over the bare parse.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
shapes=${2:-"0 1 2 3 4 5"}
bench="$build/bin/check_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# benchmark name, shape, dump function -> the count of the second run; a run
# that fails, reports an error or runs no benchmark gives no count and ends
# the script.
count() {
    rm -f "$out"/run.* "$out/report.json"
    if ! valgrind --tool=callgrind --callgrind-out-file="$out/run.%p" "--dump-after=*$3*" "$bench" \
        --benchmark_filter="^$1/shape:$2(/|\$)" --benchmark_min_time=0.0001 --benchmark_repetitions=2 \
        --benchmark_out="$out/report.json" --benchmark_out_format=json > "$out/log" 2>&1; then
        tail -n 20 "$out/log" >&2
        echo "check-bench-counts: $1 of shape $2 failed under callgrind" >&2
        return 1
    fi
    if grep -q '"error_occurred": true' "$out/report.json"; then
        grep '"error_message"' "$out/report.json" >&2
        echo "check-bench-counts: $1 of shape $2 reported an error" >&2
        return 1
    fi
    local second=("$out"/run.*.2)
    if [ ! -f "${second[0]}" ]; then
        echo "check-bench-counts: $1 of shape $2 ran no second time (is there such a shape?)" >&2
        return 1
    fi
    awk '/^(summary|totals):/ {print $2; exit}' "${second[0]}"
}

names=(typical participants rows row1 row99 rows-1mb rows-10mb rows-50mb)  # kShapes
printf '%-14s %10s %10s %10s %8s %8s\n' shape bare_Mi read_Mi check_Mi read_x check_x
for s in $shapes; do
    bare=$(count BM_BareSaxParse "$s" BM_BareSaxParse)
    read=$(count BM_ReadOnly "$s" runCheck)
    whole=$(count BM_WholeCheck "$s" runCheck)
    name=${names[$s]}
    awk -v n="$name" -v b="$bare" -v r="$read" -v w="$whole" 'BEGIN {
        printf "%-14s %10.2f %10.2f %10.2f %8.2f %8.2f\n", n, b / 1e6, (r - b) / 1e6, (w - b) / 1e6, (r - b) / b, (w - b) / b }'
done
