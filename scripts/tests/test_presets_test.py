#!/usr/bin/env python3
"""Tests of the test presets of CMakePresets.json: every one runs the tests it
selects and fails when its filter, or one given on the command line, selects
none (a run of nothing is no pass).

Each preset runs in a scratch copy of the presets, against a build folder of
its own that holds a few passing tests: a plain one and one of every test
suite of threads in the tree, which the tsan preset must select, and whose
test programs its build preset must build. A suite of threads is named so:
its name ends in "Threads" or "Concurrency". Nothing of the real build
folders is read or written.

Usage: test_presets_test.py [CTEST]   (CTEST: the ctest to run, by default the one in PATH)
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CTEST = "ctest"

# The test cases of a suite of threads, in a test source (tests/*_test.cpp).
THREAD_SUITE = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w*(?:Threads|Concurrency))\s*,",
                          re.M)


def thread_suites():
    """Every test suite of threads in the tree, with the test program its file is built into (the library's folder
    name and the file's, as the build names it)."""
    suites = {}
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
        if os.path.basename(dirpath) != "tests":
            continue
        area = os.path.basename(os.path.dirname(dirpath))
        for fn in filenames:
            if not fn.endswith("_test.cpp"):
                continue
            with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                for suite in THREAD_SUITE.findall(f.read()):
                    suites[suite] = f"{area}_{fn[:-len('.cpp')]}".replace("-", "_")
    return suites


SUITES = thread_suites()
# Passing tests: a plain one and one of each suite of threads.
TEST_NAMES = ["plain_passes"] + [f"{suite}.Passes" for suite in sorted(SUITES)]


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
        self.assertTrue(SUITES, "no test suite of threads in the tree")
        status, out = self.ctest("--preset", "tsan", "-N")
        self.assertEqual(status, 0, out)
        listed = re.findall(r"Test\s+#\d+: (\S+)", out)
        self.assertEqual(sorted(listed), sorted(f"{suite}.Passes" for suite in SUITES), out)

    def test_the_tsan_build_builds_the_tests_of_threads(self):
        self.assertTrue(SUITES, "no test suite of threads in the tree")
        build = next(p for p in self.presets["buildPresets"] if p["name"] == "tsan")
        for suite, target in sorted(SUITES.items()):
            with self.subTest(suite=suite):
                self.assertIn(target, build.get("targets", []))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CTEST = sys.argv.pop(1)
    unittest.main()
