#!/usr/bin/env python3
"""Tests of the test presets of CMakePresets.json: every one runs the tests it
selects and fails when its filter, or one given on the command line, selects
none (a run of nothing is no pass).

Each preset runs in a scratch copy of the presets, against a build folder of
its own that holds a few passing tests, one of them a test of threads that the
tsan preset selects; nothing of the real build folders is read or written.

Usage: test_presets_test.py [CTEST]   (CTEST: the ctest to run, by default the one in PATH)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CTEST = "ctest"

# Passing tests: a plain one and one of each suite of threads.
TEST_NAMES = ["plain_passes", "ModuleConcurrency.Passes", "FormalErrorCatalogThreads.Passes"]


def binary_dirs(presets):
    """The build folder of every configure preset, through the presets it inherits, "${sourceDir}" left in."""
    configure = {p["name"]: p for p in presets["configurePresets"]}

    def binary_dir(name):
        preset = configure[name]
        if "binaryDir" in preset:
            return preset["binaryDir"]
        inherits = preset.get("inherits", [])
        for parent in [inherits] if isinstance(inherits, str) else inherits:
            found = binary_dir(parent)
            if found:
                return found
        return None

    return {name: binary_dir(name) for name in configure}


class TestPresets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, "CMakePresets.json"), encoding="utf-8") as f:
            cls.presets = json.load(f)
        cls.scratch = tempfile.mkdtemp(prefix="test_presets_")
        shutil.copy(os.path.join(ROOT, "CMakePresets.json"), cls.scratch)
        cls.dirs = binary_dirs(cls.presets)
        lines = [f'add_test([=[{name}]=] "{sys.executable}" "-c" "pass")\n' for name in TEST_NAMES]
        for folder in set(cls.dirs.values()):
            path = folder.replace("${sourceDir}", cls.scratch)
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, "CTestTestfile.cmake"), "w", encoding="utf-8") as f:
                f.writelines(lines)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def ctest(self, *args):
        done = subprocess.run([CTEST, *args], cwd=self.scratch, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=120)
        return done.returncode, done.stdout

    def test_presets(self):
        names = [p["name"] for p in self.presets["testPresets"]]
        self.assertIn("tsan", names)
        for name in names:
            with self.subTest(preset=name):
                status, out = self.ctest("--preset", name)
                self.assertEqual(status, 0, out)
                self.assertRegex(out, r"100% tests passed, 0 tests failed out of [1-9]")
                # A filter that selects nothing: on the command line, and the preset's own filter with the tests
                # it selects excluded.
                for extra in (["-R", "^NoSuchTest$"], ["-E", "Passes$|^plain_"]):
                    status, out = self.ctest("--preset", name, *extra)
                    self.assertNotEqual(status, 0, f"{' '.join(extra)}: {out}")
                    self.assertIn("No tests were found", out)

    def test_the_tsan_preset_selects_the_tests_of_threads_alone(self):
        status, out = self.ctest("--preset", "tsan", "-N")
        self.assertEqual(status, 0, out)
        self.assertIn("ModuleConcurrency.Passes", out)
        self.assertIn("FormalErrorCatalogThreads.Passes", out)
        self.assertNotIn("plain_passes", out)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CTEST = sys.argv.pop(1)
    unittest.main()
