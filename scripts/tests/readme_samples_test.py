#!/usr/bin/env python3
"""Tests of the README sample keeper: a sample that no longer shows its
command's output fails the check, update writes the output in, a shortened
sample matches only where its elisions stand, and a command's stderr and exit
status count only where the sample shows them."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import readme_samples  # noqa: E402

SCRIPT = os.path.join(HERE, "..", "readme_samples.py")


class Matching(unittest.TestCase):
    CASES = [
        # block, output, elided, matches
        ("a\nb\n", "a\nb\n", False, True),
        ("a\nb\n", "a\nb\nc\n", False, False),
        ("a … c\n", "a … c\n", False, True),
        ("a … c\n", "a bbb c\n", False, False),
        ("a … c\n", "a bbb c\n", True, True),
        ("a … c\n", "a b\nb c\n", True, True),
        ("a … c\n", "a bbb d\n", True, False),
        ("{\"x\": …}\n", "{\"x\": [1, 2]}\n", True, True),
        ("(1+1) …\n", "(1+1) two\n", True, True),
        ("(1+1) …\n", "11 two\n", True, False),
    ]

    def test_cases(self):
        for block, output, elided, expected in self.CASES:
            with self.subTest(block=block, output=output, elided=elided):
                self.assertEqual(readme_samples.matches(block, output, elided), expected)


class Markers(unittest.TestCase):
    def test_a_marker_without_its_block_is_refused(self):
        for text in ("<!-- sample: echo a -->\ntext\n", "<!-- sample: echo a -->\n```text\na\n"):
            with self.subTest(text=text):
                with self.assertRaises(readme_samples.SampleError):
                    readme_samples.find_samples(text.split("\n"))


class SampleTree(unittest.TestCase):
    """Runs the script on a README in a tree of its own."""

    @staticmethod
    def run_script(mode, readme, build):
        return subprocess.run([sys.executable, SCRIPT, mode, build, readme], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    @staticmethod
    def tree(tmp, text):
        """A source tree in TMP with a README of TEXT and an empty build; their paths."""
        readme = os.path.join(tmp, "README.md")
        build = os.path.join(tmp, "build")
        os.makedirs(os.path.join(tmp, "examples"))
        os.makedirs(os.path.join(build, "bin"))
        with open(readme, "w", encoding="utf-8") as f:
            f.write(text)
        return readme, build


class CheckAndUpdate(SampleTree):
    README = """# Title

<!-- sample: printf 'one\\ntwo\\n' -->
```text
one
stale
```

Between.

<!-- sample elided: printf 'head\\nlong middle\\ntail\\n' -->
```text
head
…
tail
```

<!-- sample: ls -d examples out; echo "$BUILD" | grep -c . -->
```text
examples
out
1
```
"""

    def test_check_names_the_stale_sample_and_update_mends_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            readme, build = self.tree(tmp, self.README)

            checked = self.run_script("check", readme, build)
            self.assertEqual(checked.returncode, 1, checked.stdout)
            self.assertIn("README.md:3: printf", checked.stdout)
            self.assertIn("-stale\n+two\n", checked.stdout)
            self.assertNotIn("README.md:11", checked.stdout)
            self.assertNotIn("README.md:18", checked.stdout)

            updated = self.run_script("update", readme, build)
            self.assertEqual(updated.returncode, 0, updated.stdout)
            with open(readme, encoding="utf-8") as f:
                self.assertEqual(f.read(), self.README.replace("one\nstale\n", "one\ntwo\n"))
            self.assertEqual(self.run_script("check", readme, build).returncode, 0)

    def test_the_build_directory_is_shown_as_an_elision(self):
        with tempfile.TemporaryDirectory() as tmp:
            readme, build = self.tree(
                tmp, '<!-- sample: echo "module $BUILD/lib/x.so" -->\n```text\nmodule …/lib/x.so\n```\n')
            checked = self.run_script("check", readme, build)
            self.assertEqual(checked.returncode, 0, checked.stdout)

    def test_a_readme_without_samples_checked_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            readme, build = self.tree(tmp, "# A README\n\n```text\nno marker before this block\n```\n")
            for mode in ("check", "update"):
                done = self.run_script(mode, readme, build)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn("README.md: no sample markers", done.stdout)


class StderrAndStatus(SampleTree):
    CASES = [
        # name, marker, command, block, passes, what the check says
        ("StderrNotShown", "sample", "echo out; echo Fehler >&2", "out", False,
         "wrote on stderr, which the sample does not show (add 2>&1 to show it): Fehler"),
        ("StderrShown", "sample", "(echo out; echo Fehler >&2) 2>&1", "out\nFehler", True, ""),
        ("StderrAloneShown", "sample", "(echo out; echo Fehler >&2) 2>&1 >/dev/null", "Fehler", True, ""),
        ("StderrSentAway", "sample", "(echo out; echo Fehler >&2) 2>/dev/null", "out", True, ""),
        ("StderrShownButStale", "sample", "(echo out; echo neu >&2) 2>&1", "out\nalt", False, "-alt\n+neu\n"),
        ("StderrNotShownWhereElided", "sample elided", "echo a b c; echo Fehler >&2", "a … c", False,
         "does not show (add 2>&1 to show it): Fehler"),
        ("StatusNotShown", "sample", "echo out; exit 3", "out", False,
         'ended with status 3, which the sample does not show (end the command with: ; echo "exit status $?", '
         'or say "exit 3" in the marker)'),
        ("StatusShown", "sample", "bash -c 'echo out; exit 3'; echo \"exit status $?\"", "out\nexit status 3",
         True, ""),
        ("StatusShownButStale", "sample", "bash -c 'exit 2'; echo \"exit status $?\"", "exit status 1", False,
         "-exit status 1\n+exit status 2\n"),
        ("StderrAndStatusShown", "sample", "bash -c 'echo Fehler >&2; exit 2' 2>&1; echo \"exit status $?\"",
         "Fehler\nexit status 2", True, ""),
        ("StatusInTheMarker", "sample exit 3", "echo '{}'; exit 3", "{}", True, ""),
        ("StatusInTheMarkerWhereElided", "sample elided exit 3", "echo '{\"a\": 1}'; exit 3", "{…}", True, ""),
        ("OtherStatusThanTheMarker", "sample exit 2", "echo '{}'; exit 3", "{}", False,
         "ended with status 3, but the marker says exit 2"),
        ("NoStatusWhereTheMarkerHasOne", "sample exit 2", "echo '{}'", "{}", False,
         "ended with status 0, but the marker says exit 2"),
    ]

    def test_cases(self):
        for name, marker, command, block, passes, says in self.CASES:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as tmp:
                    readme, build = self.tree(tmp, f"<!-- {marker}: {command} -->\n```text\n{block}\n```\n")
                    checked = self.run_script("check", readme, build)
                    self.assertEqual(checked.returncode, 0 if passes else 1, checked.stdout)
                    self.assertIn(says, checked.stdout)

    def test_update_rewrites_the_block_but_not_a_status_it_does_not_show(self):
        with tempfile.TemporaryDirectory() as tmp:
            readme, build = self.tree(tmp, "<!-- sample: echo neu; exit 1 -->\n```text\nalt\n```\n")
            updated = self.run_script("update", readme, build)
            self.assertEqual(updated.returncode, 1, updated.stdout)
            self.assertIn("README.md:1: rewritten", updated.stdout)
            self.assertIn("ended with status 1", updated.stdout)
            with open(readme, encoding="utf-8") as f:
                self.assertEqual(f.read(), "<!-- sample: echo neu; exit 1 -->\n```text\nneu\n```\n")


if __name__ == "__main__":
    unittest.main()
