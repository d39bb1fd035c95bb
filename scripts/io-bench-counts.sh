#!/usr/bin/env bash
# Instruction counts of reading and writing declarations against the bare
# SAX parse of the same bytes, with callgrind: for each size and form the
# bare parse, the reading, and the reading with writing back, each counted
# alone (only the instructions of the one operation, set-up left out).
#
#   bash scripts/io-bench-counts.sh [BUILD_DIR] [SIZES] [FORMS]
#
# BUILD_DIR defaults to build/, SIZES to "0 1 2" (0: 5 KB, 1: 0.7 MB, 2:
# 10 MB, 3: 50 MB), FORMS to "eds nds". Prints one line per size and form:
# the counts in millions and each operation over the bare parse.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${2:-0 1 2}
forms=${3:-eds nds}
bench="$build/bin/io_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # operation size form -> instructions; a failed run ends the script
    local file="$out/$1-$2-$3.out"
    if ! valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
        --toggle-collect="ravo_count_$1" "$bench" --count "$1" "$2" "$3" > "$out/log" 2>&1; then
        tail -n 20 "$out/log" >&2
        echo "io-bench-counts: $1 of size $2, form $3 failed" >&2
        return 1
    fi
    awk '/^(summary|totals):/ {print $2; exit}' "$file"
}

printf '%-6s %-4s %12s %12s %12s %8s %8s\n' size form bare_Mi read_Mi rw_Mi read_x rw_x
for size in $sizes; do
    for form in $forms; do
        bare=$(count bare "$size" "$form")
        read=$(count read "$size" "$form")
        rw=$(count readwrite "$size" "$form")
        awk -v s="$size" -v f="$form" -v b="$bare" -v r="$read" -v w="$rw" 'BEGIN {
            printf "%-6s %-4s %12.1f %12.1f %12.1f %8.2f %8.2f\n", s, f, b / 1e6, r / 1e6, w / 1e6, r / b, w / b }'
    done
done
