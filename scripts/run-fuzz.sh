#!/usr/bin/env bash
# Builds the fuzzing targets (preset "fuzz": clang with libFuzzer, ASan and
# UBSan) and runs each of them for the given number of seconds (default 30),
# starting from the committed seeds. A crash, a broken invariant, an input
# that takes longer than 10 s or more than 2 GiB fails the run; the input
# that did it is kept in build-fuzz/artifacts/. The corpus that a run grows
# stays in build-fuzz/corpus/ and is taken up again by the next run.
#
#
#   bash scripts/run-fuzz.sh          # 30 s per target, as CI runs it
#   bash scripts/run-fuzz.sh 3600     # an hour per target
#
# FUZZ_TARGETS chooses the targets (blank-separated; default all four).
# FUZZ_WORKERS (default 1) runs that many workers per target with libFuzzer's
# -fork: the run then keeps going after a failure, saves every failing input
# to build-fuzz/artifacts/ and fails at its end when it saved any. A long
# campaign of the whole path, an hour on eight workers:
#
#   FUZZ_TARGETS=fuzz_whole_path FUZZ_WORKERS=8 bash scripts/run-fuzz.sh 3600
#
# A target whose log shows no input run fails too (scripts/fuzz_log.py).
#
# An input that failed a target belongs in fuzz/regressions/<target>/, where
# every build's tests replay it (docs/fuzzing.md).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
workers="${FUZZ_WORKERS:-1}"
targets="${FUZZ_TARGETS:-fuzz_reader_eds fuzz_reader_nds fuzz_transcode fuzz_whole_path}"
if ! [[ "$workers" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz: FUZZ_WORKERS must be a whole number from 1 on, not \"$workers\"" >&2
    exit 2
fi
# libFuzzer takes a time it cannot read, or 0, as no limit at all.
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz: the seconds per target must be a whole number from 1 on, not \"$seconds\"" >&2
    exit 2
fi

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
    local parallel=()
    if [ "$workers" -gt 1 ]; then
        parallel=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    local before
    before="$(mktemp)"
    echo "== fuzzing $target for ${seconds}s on $workers worker(s)"
    local rc=0
    "build-fuzz/bin/$target" "$corpus" "$seeds" "$@" "${parallel[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 > "$log" 2>&1 || rc=$?
    # With -fork a failure does not end the run: the inputs it saved tell.
    local saved
    saved="$(find build-fuzz/artifacts -maxdepth 1 -type f -name "$target-*" -newer "$before" | wc -l)"
    rm -f "$before"
    if [ "$rc" -eq 0 ] && [ "$saved" -eq 0 ]; then
        # A run that ran no input (the target ended before fuzzing) is no pass.
        if ! python3 scripts/fuzz_log.py "$log"; then
            tail -n 50 "$log"
            echo "run-fuzz: $target ran no input; its log is $log" >&2
            return 1
        fi
    else
        tail -n 200 "$log"
        echo "run-fuzz: $target saved $saved failing input(s) in build-fuzz/artifacts/" >&2
        return 1
    fi
}

status=0
for target in $targets; do
    case "$target" in
        fuzz_reader_eds | fuzz_reader_nds) run "$target" fuzz/seeds/reader -dict=fuzz/reader.dict || status=1 ;;
        fuzz_transcode) run "$target" fuzz/seeds/transcode || status=1 ;;
        fuzz_whole_path) run "$target" fuzz/seeds/whole -dict=fuzz/reader.dict || status=1 ;;
        *)
            echo "run-fuzz: unknown target $target" >&2
            exit 2
            ;;
    esac
done
if [ "$status" -ne 0 ]; then
    echo "run-fuzz: a target failed (its failing inputs are in build-fuzz/artifacts/, its log in build-fuzz/logs/)" >&2
    exit 1
fi
echo "run-fuzz: $targets ran ${seconds}s each without a failure"
