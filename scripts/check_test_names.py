#!/usr/bin/env python3
"""Checks the names of the tests that CTest knows in a build: every name of a
GoogleTest case is the case's own name (Prefix/Suite.Test/Case), made only of
letters, digits and '_', the same as the filter that runs it, so that it is
the same in every build and reruns the case by name. A parameterised case
needs a name of its own (a name generator on its INSTANTIATE_TEST_SUITE_P):
cases named by their index alone ("/0", "/1", …) or by the bytes of their
parameter ("GetParam() = 120-byte object <…>") are refused.

Usage: check_test_names.py BUILD_DIR [CTEST]   (CTEST: the ctest to ask, by default the one in PATH)
"""

import json
import re
import subprocess
import sys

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


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    ctest = argv[2] if len(argv) == 3 else "ctest"
    listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=argv[1], stdout=subprocess.PIPE, check=True)
    tests = json.loads(listed.stdout)["tests"]
    found = faults(tests)
    for fault in found:
        print(fault)
    if found:
        print("these test names are not the cases' own; testing/TestNames.h says how to name a case")
        sys.exit(1)
    print("every test name is the case's own")


if __name__ == "__main__":
    main(sys.argv)
