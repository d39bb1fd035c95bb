#!/usr/bin/env bash
# Builds the fuzzing targets (preset "fuzz": clang with libFuzzer, ASan and
# UBSan) and runs each of them for the given number of seconds (default 30),
# starting from the committed seeds. A crash, a broken invariant, an input
# that takes longer than 10 s or more than 2 GiB fails the run; the input
# that did it is kept in build-fuzz/artifacts/. The corpus that a run grows
# stays in build-fuzz/corpus/ and is taken up again by the next run.
#
#   bash scripts/run-fuzz.sh          # 30 s per target, as CI runs it
#   bash scripts/run-fuzz.sh 3600     # an hour per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

# clang and its libFuzzer runtime (Debian 12: clang 14).
missing=()
for p in clang libclang-rt-14-dev; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "run-fuzz: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz
cmake --build --preset fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run() {
    local target="$1" seeds="$2"
    shift 2
    local corpus="build-fuzz/corpus/$target" log="build-fuzz/logs/$target.log"
    mkdir -p "$corpus" build-fuzz/artifacts build-fuzz/logs
    echo "== fuzzing $target for ${seconds}s"
    if "build-fuzz/bin/$target" "$corpus" "$seeds" "$@" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 > "$log" 2>&1; then
        grep -E '^(Done|stat::(number_of_executed_units|peak_rss_mb|slowest_unit_time_sec))' "$log" || true
    else
        cat "$log"
        return 1
    fi
}

status=0
run fuzz_reader_eds fuzz/seeds/reader -dict=fuzz/reader.dict || status=1
run fuzz_reader_nds fuzz/seeds/reader -dict=fuzz/reader.dict || status=1
run fuzz_transcode fuzz/seeds/transcode || status=1
run fuzz_whole_path fuzz/seeds/whole -dict=fuzz/reader.dict || status=1
if [ "$status" -ne 0 ]; then
    echo "run-fuzz: a target failed; its input is in build-fuzz/artifacts/" >&2
    exit 1
fi
echo "run-fuzz: every target ran ${seconds}s without a failure"
