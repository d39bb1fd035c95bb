#!/usr/bin/env python3
"""Tests of the check of test names: the names CTest gives GoogleTest cases
pass only when they are the cases' own."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_test_names  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
