#!/usr/bin/env python3
"""Tests of the check of test names: the names CTest gives GoogleTest cases
pass only when they are the cases' own."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, SCRIPTS)
import check_test_names  # noqa: E402

CTEST = "ctest"  # the ctest to run: the first argument, by default the one in PATH


def gtest(name, filter_=None):
    return {"name": name, "command": ["/b/bin/x_test", f"--gtest_filter={filter_ or name}",
                                      "--gtest_also_run_disabled_tests"]}


class Names(unittest.TestCase):
    CASES = [
        # test as ctest lists it, the fault's words (None: no fault)
        (gtest("Suite.Test"), None),
        (gtest("Fixture.Test"), None),
        (gtest("Cases/Suite.Test/Zeitraum_2016"), None),
        (gtest("Cases/Suite.Test/24_12_2016_dd_MM_yyyy"), None),
        ({"name": "readme_samples", "command": ["python3", "readme_samples.py"]}, None),
        # The name CMake makes of a case without a name generator, from its parameter's bytes.
        (gtest("Cases/Suite.Test/120-byte object <60-1B 93-D0 55-56 00-00>", "Cases/Suite.Test/3"),
         "holds the parameter's printed value (byte object)"),
        (gtest("Cases/Suite.Test/Name  # GetParam() = 'x'", "Cases/Suite.Test/Name"),
         "holds the parameter's printed value (GetParam())"),
        (gtest("Suite.Test<int>", "Suite/0.Test"), "not of the form"),
        ({"name": "Suite/0.Test  # TypeParam = int", "command": ["x"]}, "holds the parameter's printed value"),
        # Without pretty values a case without a name generator is named by its index.
        (gtest("Cases/Suite.Test/0"), "named by their index"),
        (gtest("Cases/Suite.Test/'a b'", "Cases/Suite.Test/1"), "not of the form"),
        (gtest("Suite.Test/Renamed", "Suite.Test/Other"), "differs from the filter"),
    ]

    def test_cases_named_by_their_index_are_refused_by_suite(self):
        indexed = [gtest(f"Cases/Suite.Test/{i}") for i in (1, 0, 2)]
        found = check_test_names.faults(indexed + [gtest("Cases/Other.Test/13"), gtest("Cases/Other.Test/0")])
        self.assertEqual(len(found), 1, found)
        self.assertIn("Cases/Suite.Test/1: the cases are named by their index", found[0])

    def test_cases(self):
        for test, says in self.CASES:
            with self.subTest(name=test["name"]):
                found = check_test_names.faults([test])
                if says is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(says, found[0])


def add_test(name, filter_=None):
    """A test as CMake writes it into CTestTestfile.cmake: a GoogleTest case when it has a filter. (ctest lists
    the command of a test only when it finds its program.)"""
    args = f' "--gtest_filter={filter_}"' if filter_ else ""
    return f'add_test([=[{name}]=] "{sys.executable}"{args})\n'


class BuildFolder(unittest.TestCase):
    """The check asks ctest about a build folder and writes nothing in it: the last run's log stays."""

    LOG = "Start testing: the last full run\n... every test's output ...\nEnd testing\n"

    def build(self, root_tests, sub_tests):
        """A build folder with a test folder below it (subdirs) and the log of its last run."""
        build = tempfile.mkdtemp(prefix="check_test_names_build_")
        self.addCleanup(subprocess.run, ["rm", "-rf", build])
        os.makedirs(os.path.join(build, "Testing", "Temporary"))
        os.makedirs(os.path.join(build, "tools", "sub"))
        with open(os.path.join(build, "Testing", "Temporary", "LastTest.log"), "w") as f:
            f.write(self.LOG)
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
            f.write("".join(root_tests) + 'subdirs("tools/sub")\n')
        with open(os.path.join(build, "tools", "sub", "CTestTestfile.cmake"), "w") as f:
            f.write("".join(sub_tests))
        return build

    def check(self, build):
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "check_test_names.py"), build, CTEST],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
        return done.returncode, done.stdout

    def files(self, build):
        return sorted(os.path.relpath(os.path.join(d, f), build) for d, _, fs in os.walk(build) for f in fs)

    def test_a_fault_below_is_found_and_the_build_folder_is_left_as_it_was(self):
        build = self.build([add_test("Suite.Test", "Suite.Test")],
                           [add_test("Cases/Suite.Test/0", "Cases/Suite.Test/0")])
        before = self.files(build)
        status, out = self.check(build)
        self.assertEqual(status, 1, out)
        self.assertIn("Cases/Suite.Test/0: the cases are named by their index", out)
        self.assertEqual(self.files(build), before)
        with open(os.path.join(build, "Testing", "Temporary", "LastTest.log")) as f:
            self.assertEqual(f.read(), self.LOG)

    def test_names_that_are_the_cases_own_pass(self):
        build = self.build([add_test("Suite.Test", "Suite.Test"), add_test("readme_samples")],
                           [add_test("Cases/Suite.Test/Zeitraum_2016", "Cases/Suite.Test/Zeitraum_2016")])
        status, out = self.check(build)
        self.assertEqual((status, out), (0, "every test name is the case's own (2 GoogleTest cases)\n"))

    def test_a_build_without_a_googletest_case_checked_nothing(self):
        status, out = self.check(self.build([add_test("readme_samples")], []))
        self.assertEqual(status, 1, out)
        self.assertIn("lists no GoogleTest case (1 tests): no name was checked", out)

    def test_a_folder_that_is_no_build(self):
        empty = tempfile.mkdtemp(prefix="check_test_names_empty_")
        self.addCleanup(subprocess.run, ["rm", "-rf", empty])
        status, out = self.check(empty)
        self.assertEqual(status, 1, out)
        self.assertIn("no CTestTestfile.cmake, not the folder of a build with tests", out)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CTEST = sys.argv.pop(1)
    unittest.main()
