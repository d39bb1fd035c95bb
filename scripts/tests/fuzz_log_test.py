#!/usr/bin/env python3
"""Tests of the reading of a fuzzing run's log (scripts/fuzz_log.py, used by
scripts/run-fuzz.sh): a run passes only when its log shows inputs run, in
either of libFuzzer's modes."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

START = """INFO: Running with entropic power schedule (0xFF, 100).
INFO: Seed: 539539695
INFO: Loaded 2 modules   (11564 inline 8-bit counters): 10749 [0x7f86f39e07a0, 0x7f86f39e319d), 815 [...],
"""
# One process (-print_final_stats=1), as a 30-second run of CI ends.
ONE_PROCESS = START + """INFO:       10 files found in fuzz/seeds/transcode
#12	INITED cov: 238 ft: 401 corp: 10/684b exec/s: 0 rss: 46Mb
#13	NEW    cov: 240 ft: 407 corp: 11/687b lim: 576 exec/s: 0 rss: 46Mb L: 3/576 MS: 1 EraseBytes-
Done 83011 runs in 4 second(s)
stat::number_of_executed_units: 83011
stat::average_exec_per_sec:     20752
stat::new_units_added:          362
stat::slowest_unit_time_sec:    0
stat::peak_rss_mb:              315
"""
# Workers (-fork=N): the parent counts the inputs of every job.
FORK = START + """INFO: -fork=2: fuzzing in separate process(s)
INFO: -fork=2: 9 seed inputs, starting to fuzz in /tmp/libFuzzerTemp.FuzzWithFork6220.dir
#53505: cov: 404 ft: 404 corp: 9 exec/s 26752 oom/timeout/crash: 0/0/0 time: 2s job: 1 dft_time: 0
#179025: cov: 710 ft: 671 corp: 87 exec/s 14650 oom/timeout/crash: 0/0/0 time: 7s job: 3 dft_time: 0
INFO: fuzzed for 7 seconds, wrapping up soon
INFO: exiting: 0 time: 7s
"""


class Logs(unittest.TestCase):
    CASES = [
        # name, log, passes, what it says
        ("OneProcess", ONE_PROCESS, True, "fuzz_log: 83011 inputs run"),
        ("Workers", FORK, True, "fuzz_log: 179025 inputs run"),
        # The target ended (with status 0) while it prepared itself, before any input.
        ("EndedBeforeFuzzing", START + "whole path: the metadata could not be loaded\n", False,
         "the target ran no input (the log holds no count of libFuzzer)"),
        ("Empty", "", False, "the target ran no input (the log holds no count of libFuzzer)"),
        ("NoInputCounted", ONE_PROCESS.replace("number_of_executed_units: 83011", "number_of_executed_units: 0"),
         False, "the target ran no input\n"),
        ("WorkersRanNothing", START + "#0: cov: 0 ft: 0 corp: 0 exec/s 0 oom/timeout/crash: 0/0/0 time: 1s job: 1\n",
         False, "the target ran no input\n"),
    ]

    def test_cases(self):
        for name, text, passes, says in self.CASES:
            with self.subTest(name=name), tempfile.NamedTemporaryFile("w", suffix=".log") as log:
                log.write(text)
                log.flush()
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "fuzz_log.py"), log.name],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(done.returncode, 0 if passes else 1, done.stdout)
                self.assertIn(says, done.stdout)


if __name__ == "__main__":
    unittest.main()
