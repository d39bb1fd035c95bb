#!/usr/bin/env python3
"""Reads the log of one libFuzzer run of scripts/run-fuzz.sh and says how many
inputs the target ran: from the final statistics (stat::number_of_executed_units,
written with -print_final_stats=1) or, with -fork, from the last progress line
of the workers ("#N: cov: ..."). Prints the lines that sum the run up; fails
when the log shows no input run, so that a target that ended before fuzzing,
or a log that is not libFuzzer's, does not pass as a run.

Usage: fuzz_log.py LOG
"""

import re
import sys

FINAL = re.compile(r"^stat::number_of_executed_units: *([0-9]+)$", re.M)
FORK_PROGRESS = re.compile(r"^#([0-9]+): cov: .* job: [0-9]+", re.M)
SUMMARY = re.compile(
    r"^(Done .*|stat::(number_of_executed_units|peak_rss_mb|slowest_unit_time_sec):.*|#[0-9]+: cov: .*)$", re.M)


def executed(text):
    """The number of inputs the log shows run, or None when it shows none of libFuzzer's counts."""
    final = FINAL.findall(text)
    if final:
        return int(final[-1])
    progress = FORK_PROGRESS.findall(text)
    return int(progress[-1]) if progress else None


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    with open(argv[1], encoding="utf-8", errors="replace") as f:
        text = f.read()
    for line in SUMMARY.findall(text)[-5:]:
        print(line[0])
    runs = executed(text)
    if not runs:
        print(f"fuzz_log: {argv[1]}: the target ran no input"
              f"{'' if runs == 0 else ' (the log holds no count of libFuzzer)'}", file=sys.stderr)
        sys.exit(1)
    print(f"fuzz_log: {runs} inputs run")


if __name__ == "__main__":
    main(sys.argv)
