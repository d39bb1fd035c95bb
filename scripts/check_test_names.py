#!/usr/bin/env python3
"""Checks the names of the tests that CTest knows in a build: every name of a
GoogleTest case is the case's own name (Prefix/Suite.Test/Case), made only of
letters, digits and '_', the same as the filter that runs it, so that it is
the same in every build and reruns the case by name. A parameterised case
needs a name of its own (a name generator on its INSTANTIATE_TEST_SUITE_P):
cases named by their index alone ("/0", "/1", …) or by the bytes of their
parameter ("GetParam() = 120-byte object <…>") are refused.

CTest is asked in a scratch copy of the build's test files (CTestTestfile.cmake
of the build folder and of the folders it names), so that nothing in the build
folder is written: ctest would write even a listing's log over the last run's
Testing/Temporary/LastTest.log. A build that lists no GoogleTest case fails:
there was nothing to check.

Usage: check_test_names.py BUILD_DIR [CTEST]   (CTEST: the ctest to ask, by default the one in PATH)
"""

import json
import os
import re
import subprocess
import sys
import tempfile

PART = r"[A-Za-z0-9_]+"
GTEST_NAME = re.compile(rf"^(?:{PART}/)?{PART}\.{PART}(?:/({PART}))?$")
PARAMETER_TEXTS = ("GetParam()", "TypeParam", "byte object")


def faults(tests):
    """The faults of the tests' names, one text each; tests as ctest's JSON lists them."""
    out = []
    cases = {}  # Prefix/Suite.Test -> the names of its parameterised cases
    for test in tests:
        name = test["name"]
        held = [text for text in PARAMETER_TEXTS if text in name]
        if held:
            out.append(f"{name}: holds the parameter's printed value ({held[0]})")
            continue
        filters = [arg[len("--gtest_filter="):] for arg in test.get("command", []) if arg.startswith("--gtest_filter=")]
        if not filters:
            continue
        m = GTEST_NAME.match(name)
        if not m:
            out.append(f"{name}: not of the form Prefix/Suite.Test/Case with letters, digits and '_' only")
        elif name != filters[0]:
            out.append(f"{name}: differs from the filter that runs it ({filters[0]})")
        elif m.group(1) is not None:
            cases.setdefault(name[:-len(m.group(1)) - 1], []).append(m.group(1))
    # Cases without a name generator are named 0, 1, 2, ... by their index.
    for test, names in cases.items():
        if sorted(names) == sorted(str(i) for i in range(len(names))):
            out.append(f"{test}/{names[0]}: the cases are named by their index; give the instantiation a name generator")
    return out


TESTFILE = "CTestTestfile.cmake"
SUBDIRS = re.compile(r'^subdirs\("([^"]*)"\)$', re.M)


def copy_test_files(build_dir, scratch):
    """Copies the build's CTestTestfile.cmake and those of the folders it names, as subdirs() names them,
    into scratch at the same relative places. A folder named by an absolute path is read where it is."""
    pending = [""]
    while pending:
        rel = pending.pop()
        with open(os.path.join(build_dir, rel, TESTFILE), encoding="utf-8") as f:
            text = f.read()
        os.makedirs(os.path.join(scratch, rel), exist_ok=True)
        with open(os.path.join(scratch, rel, TESTFILE), "w", encoding="utf-8") as f:
            f.write(text)
        for sub in SUBDIRS.findall(text):
            if not os.path.isabs(sub) and os.path.isfile(os.path.join(build_dir, rel, sub, TESTFILE)):
                pending.append(os.path.normpath(os.path.join(rel, sub)))


def listed_tests(build_dir, ctest):
    """The tests of the build as ctest lists them in JSON, asked in a scratch copy of its test files."""
    if not os.path.isfile(os.path.join(build_dir, TESTFILE)):
        sys.exit(f"{build_dir}: no {TESTFILE}, not the folder of a build with tests")
    with tempfile.TemporaryDirectory(prefix="check_test_names_") as scratch:
        copy_test_files(build_dir, scratch)
        listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=scratch, stdout=subprocess.PIPE, check=True)
    return json.loads(listed.stdout)["tests"]


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    ctest = argv[2] if len(argv) == 3 else "ctest"
    tests = listed_tests(argv[1], ctest)
    cases = sum(1 for test in tests if any(arg.startswith("--gtest_filter=") for arg in test.get("command", [])))
    if cases == 0:
        print(f"{argv[1]} lists no GoogleTest case ({len(tests)} tests): no name was checked")
        sys.exit(1)
    found = faults(tests)
    for fault in found:
        print(fault)
    if found:
        print("these test names are not the cases' own; testing/TestNames.h says how to name a case")
        sys.exit(1)
    print(f"every test name is the case's own ({cases} GoogleTest cases)")


if __name__ == "__main__":
    main(sys.argv)
