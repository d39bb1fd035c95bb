#!/usr/bin/env python3
"""Tests of the check of the layers: an include of a library's header passes
only from a library that links it, and a check that had nothing to check
fails."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_layers.py")


class Layers(unittest.TestCase):
    # Two libraries, base below top: top links base.
    LIBS = [("base", "lib/base", ""), ("top", "lib/top", "base;Boost::headers")]

    CASES = [
        # name, files (path, text), libraries (None: LIBS), passes, what the check says
        ("IncludeOfWhatItLinks", [("lib/top/a.cpp", '#include "lib/base/b.h"\n'), ("lib/base/b.h", "")], None,
         True, "2 libraries include only what they link (2 files, 1 includes of their headers)"),
        ("IncludeUpAFloor", [("lib/top/a.h", ""), ("lib/base/b.cpp", '#include "lib/top/a.h"\n')], None,
         False, "lib/base/b.cpp: includes lib/top/a.h of top, which base does not link"),
        ("IncludeInATestIsNotLooked", [("lib/top/a.h", ""), ("lib/base/b.cpp", '#include "lib/base/b.h"\n'),
                                       ("lib/base/tests/t.cpp", '#include "lib/top/a.h"\n')], None,
         True, "(2 files, 1 includes"),
        ("NoLibrary", [("lib/top/a.cpp", '#include "lib/base/b.h"\n')], [], False, "lists no library"),
        ("LibraryWithoutSources", [("lib/top/a.cpp", '#include "lib/top/a.h"\n'), ("lib/base/README", "")], None,
         False, "base: its folder lib/base holds no source file"),
        ("NoIncludeOfALibrary", [("lib/top/a.cpp", "#include <string>\n"), ("lib/base/b.cpp", '#include "b.h"\n')],
         None, False, "no file includes a header of a library: nothing was checked"),
    ]

    def check(self, files, libs):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files:
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            os.makedirs(os.path.join(root, "lib", "base"), exist_ok=True)
            tsv = os.path.join(root, "layers.tsv")
            with open(tsv, "w", encoding="utf-8") as f:
                f.writelines(f"{name}\t{os.path.join(root, folder)}\t{links}\n" for name, folder, links in libs)
            done = subprocess.run([sys.executable, SCRIPT, root, tsv], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
            return done.returncode, done.stdout

    def test_cases(self):
        for name, files, libs, passes, says in self.CASES:
            with self.subTest(name=name):
                status, out = self.check(files, self.LIBS if libs is None else libs)
                self.assertEqual(status, 0 if passes else 1, out)
                self.assertIn(says, out)


if __name__ == "__main__":
    unittest.main()
