#!/usr/bin/env python3
"""Tests of the check of the generated files, on a tree of stand-in
generators: it passes only when every generator reproduces its committed
file, and fails on a generator that writes nothing and on one that nothing
checks."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, SCRIPTS)
import check_generated  # noqa: E402

# A stand-in generator: writes its text to the file it is given.
WRITES = "import sys\nopen(sys.argv[1], 'w').write({text!r})\n"


class Generated(unittest.TestCase):
    CASES = [
        # name, what changes in the tree of generators that all reproduce their files, passes, what the check says
        ("EveryFileReproduced", {}, True, None),
        ("FileNoLongerReproduced", {"committed": "stale\n"}, False, "no longer reproduces"),
        ("GeneratorWritesNothing", {"script": "pass\n"}, False, "wrote nothing to the file it was given"),
        ("GeneratorCheckedByNothing", {"extra": "gen_new_table.py"}, False,
         "scripts/gen_new_table.py is checked by nothing"),
        ("EmbedderCheckedByNothing", {"extra": "embed_new_text.py"}, False,
         "scripts/embed_new_text.py is checked by nothing"),
    ]

    def tree(self, root, change):
        """Every generator of GENERATORS and BUILT as a stand-in; the first listed one changed as CHANGE says."""
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(os.path.join(SCRIPTS, "check_generated.py"), os.path.join(root, "scripts"))
        for i, (script, committed) in enumerate(check_generated.GENERATORS):
            text = f"output of {script}\n"
            with open(os.path.join(root, "scripts", script), "w") as f:
                f.write(change.get("script", WRITES.format(text=text)) if i == 0 else WRITES.format(text=text))
            os.makedirs(os.path.dirname(os.path.join(root, committed)), exist_ok=True)
            with open(os.path.join(root, committed), "w") as f:
                f.write(change.get("committed", text) if i == 0 else text)
        for script in check_generated.BUILT + [change.get("extra")] * ("extra" in change):
            with open(os.path.join(root, "scripts", script), "w") as f:
                f.write("")

    def test_cases(self):
        first = check_generated.GENERATORS[0][0]
        for name, change, passes, says in self.CASES:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as root:
                self.tree(root, change)
                done = subprocess.run([sys.executable, os.path.join(root, "scripts", "check_generated.py")],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(done.returncode, 0 if passes else 1, done.stdout)
                if says is not None:
                    self.assertIn(says, done.stdout)
                    if "extra" not in change:
                        self.assertIn(f"{first} {says}", done.stdout)


if __name__ == "__main__":
    unittest.main()
