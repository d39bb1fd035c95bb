#!/usr/bin/env python3
"""Tests of the test presets of CMakePresets.json: every one runs the tests it
selects and fails when its filter, or one given on the command line, selects
none (a run of nothing is no pass).

Each preset runs in a scratch copy of the presets, against a build folder of
its own that holds a few passing tests: a plain one and one of every test
suite of threads in the tree, which the tsan preset must select, and whose
test programs its build preset must build. A suite of threads is named so:
its name ends in "Threads" or "Concurrency". Every test that starts threads
must be in one: the test sources are scanned for thread starts (a std::thread
or std::jthread made, std::async, pthread_create), and one in a test of
another suite, or outside a test where the check cannot tell which test
starts them, fails. Nothing of the real build folders is read or written.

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


# A thread started: a thread object (std::thread, std::jthread; not its id or std::thread::hardware_concurrency),
# a task of std::async, a POSIX thread.
THREAD_START = re.compile(r"\bstd::(?:thread|jthread)\b(?!::(?:id|hardware_concurrency)\b)|\bstd::async\b"
                          r"|\bpthread_create\s*\(")
TEST_CASE = re.compile(r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
THREAD_SUITE_NAME = re.compile(r"(?:Threads|Concurrency)$")
# What is no code: comments, texts and character literals (a raw text's delimiter is group 1).
NO_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                     re.S)


def code_only(text):
    """The text with its comments, texts and character literals blanked out, lines and offsets kept."""
    return NO_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def body_end(code, start):
    """The offset after the brace that closes the block opened at or after start (the end if none does)."""
    opened = code.find("{", start)
    if opened < 0:
        return len(code)
    depth = 0
    for i in range(opened, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(code)


def unnamed_thread_starts(name, text, is_test_file=True):
    """The thread starts of a test source that no suite of threads holds, one text each: in a test of another
    suite; outside a test (a helper, a fixture) of a file with a test of another suite, or of a helper file."""
    code = code_only(text)

    def line(offset):
        return code.count("\n", 0, offset) + 1

    cases = []  # (start, end, suite, test)
    for m in TEST_CASE.finditer(code):
        cases.append((m.start(), body_end(code, m.end()), m.group(1), m.group(2)))
    others = [f"{suite}.{test}" for _, _, suite, test in cases if not THREAD_SUITE_NAME.search(suite)]
    out = []
    told = set()  # the tests already reported: one fault each, at its first thread start
    for m in THREAD_START.finditer(code):
        holder = next((c for c in cases if c[0] <= m.start() < c[1]), None)
        where = f"{name}:{line(m.start())}"
        if holder is not None:
            if not THREAD_SUITE_NAME.search(holder[2]) and holder not in told:
                told.add(holder)
                out.append(f"{where}: {holder[2]}.{holder[3]} starts threads but its suite is not named "
                           f"...Threads or ...Concurrency")
        elif not is_test_file:
            out.append(f"{where}: a helper of the tests starts threads; start them in the test of threads itself")
        elif others:
            out.append(f"{where}: starts threads outside a test, in a file with tests of other suites "
                       f"({', '.join(others)})")
    return out


def tree_thread_starts():
    """The thread starts of the tree's test sources (tests/ folders, testing/) that no suite of threads holds."""
    out = []
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
        rel = os.path.relpath(dirpath, ROOT)
        if os.path.basename(dirpath) != "tests" and rel.split(os.sep)[0] != "testing":
            continue
        for fn in sorted(filenames):
            if not fn.endswith((".cpp", ".h", ".hpp", ".cc")):
                continue
            with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                out += unnamed_thread_starts(os.path.join(rel, fn), f.read(), fn.endswith("_test.cpp"))
    return out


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


class ThreadStarts(unittest.TestCase):
    CASES = [
        # name, test source, the fault's words (None: no fault)
        ("in a suite of threads", "TEST(CacheThreads, Once) { std::vector<std::thread> t; t.emplace_back(f); }", None),
        ("in a fixture's suite of concurrency", "TEST_F(ModuleConcurrency, Runs) { std::jthread t(f); }", None),
        ("in a plain suite", "TEST(Cache, Once) {\n  std::thread t(f);\n  for (std::thread& u : v) u.join();\n}",
         "x_test.cpp:2: Cache.Once starts threads but its suite is not named"),
        ("a jthread", "TEST(Cache, Once) { if (a) { x(); } std::jthread t(f); }", "Cache.Once starts threads"),
        ("std::async", "TEST_P(Cache, Once) { auto r = std::async(std::launch::async, f); }",
         "Cache.Once starts threads"),
        ("pthread_create", "TEST(Cache, Once) { pthread_create (&t, nullptr, f, nullptr); }",
         "Cache.Once starts threads"),
        ("after a test of threads, in the next test",
         "TEST(CacheThreads, A) { std::thread t(f); }\nTEST(Cache, B) { std::thread t(f); }", "x_test.cpp:2: Cache.B"),
        ("in a helper of a file with a plain test",
         "void run() { std::thread t(f); t.join(); }\nTEST(Cache, Once) { run(); }",
         "x_test.cpp:1: starts threads outside a test, in a file with tests of other suites (Cache.Once)"),
        ("in a helper of a file with tests of threads alone",
         "void run() { std::thread t(f); }\nTEST(CacheThreads, Once) { run(); }", None),
        ("only its id, the cores, a pause",
         "TEST(Cache, Once) { std::thread::id i; std::thread::hardware_concurrency(); std::this_thread::yield(); }",
         None),
        ("in comments and texts",
         "// std::thread t(f);\n/* std::jthread */ TEST(Cache, Once) { f(\"std::async(\"); f(R\"(std::thread)\"); }",
         None),
        ("a brace in a text does not end the test", "TEST(Cache, Once) { f(\"}\"); f('}'); std::thread t(f); }",
         "Cache.Once starts threads"),
    ]

    def test_cases(self):
        for name, text, says in self.CASES:
            with self.subTest(name):
                found = unnamed_thread_starts("x_test.cpp", text)
                if says is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(says, found[0])

    def test_a_helper_file_that_starts_threads_fails(self):
        found = unnamed_thread_starts("Fake.h", "inline void run() { std::thread t(f); }", is_test_file=False)
        self.assertEqual(len(found), 1, found)
        self.assertIn("Fake.h:1: a helper of the tests starts threads", found[0])

    def test_every_test_of_the_tree_that_starts_threads_is_in_a_suite_of_threads(self):
        self.assertEqual(tree_thread_starts(), [])
        # The scan sees the tree's tests of threads: blanked into a plain suite, each is reported.
        with open(os.path.join(ROOT, "util", "tests", "once_guard_test.cpp"), encoding="utf-8") as f:
            text = f.read()
        found = unnamed_thread_starts("once_guard_test.cpp", text.replace("TEST(OnceGuardThreads,", "TEST(OnceGuard,"))
        self.assertTrue(found)
        self.assertTrue(all("OnceGuard." in fault for fault in found), found)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CTEST = sys.argv.pop(1)
    unittest.main()
