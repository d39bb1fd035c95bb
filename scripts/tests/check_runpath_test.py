#!/usr/bin/env python3
"""Tests of the RUNPATH check: entries absolute or relative to the file pass;
an empty entry, a relative one, one in the older RPATH tag, and a check that
found no ELF file fail."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_runpath.py")
CC = os.environ.get("CC") or shutil.which("cc") or shutil.which("gcc")


class RunPath(unittest.TestCase):
    CASES = [
        # name, files (path below the build folder, RUNPATH or None for a text file, old RPATH tag), passes, says
        ("OriginAndAbsolute", [("bin/tool", "$ORIGIN/../lib:/opt/x/lib", False), ("lib/liba.so", "$ORIGIN", False),
                               ("lib/libb.so", "${ORIGIN}/sub", False), ("lib/libc.so", None, False)],
         True, "3 ELF files: no empty or relative RUNPATH entry"),
        ("TrailingEmptyEntry", [("bin/tool", "$ORIGIN/../lib:/opt/x/lib:", False)], False,
         "bin/tool: RUNPATH [$ORIGIN/../lib:/opt/x/lib:] has an empty entry (the current folder)"),
        ("OnlySeparators", [("bin/tool", "$ORIGIN/../lib", False), ("lib/liba.so", ":::", False)], False,
         "lib/liba.so: RUNPATH [:::] has an empty entry"),
        ("RelativeEntry", [("lib/liba.so", "/opt/x:lib", False)], False,
         'lib/liba.so: RUNPATH [/opt/x:lib] has the relative entry "lib"'),
        ("LooksLikeOrigin", [("lib/liba.so", "$ORIGINAL", False)], False, 'has the relative entry "$ORIGINAL"'),
        ("OldRpathTag", [("bin/tool", "/opt/x::/opt/y", True)], False, "bin/tool: RPATH [/opt/x::/opt/y] has an empty entry"),
        ("NoElfFile", [("bin/notes.txt", None, False)], False, "nothing was checked"),
        ("NoFolders", [], False, "nothing was checked"),
    ]

    def build(self, root, files):
        source = os.path.join(root, "empty.c")
        with open(source, "w", encoding="utf-8") as f:
            f.write("int ravo_probe(void) { return 0; }\n")
        for path, runpath, old_tag in files:
            target = os.path.join(root, "build", path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if runpath is None:
                with open(target, "w", encoding="utf-8") as f:
                    f.write("not an ELF file\n")
                continue
            tags = "--disable-new-dtags" if old_tag else "--enable-new-dtags"
            subprocess.run([CC, "-shared", "-o", target, source, f"-Wl,{tags},-rpath,{runpath}"], check=True)

    def test_cases(self):
        self.assertIsNotNone(CC, "no C compiler (cc) to build the test's files")
        for name, files, passes, says in self.CASES:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as root:
                self.build(root, files)
                done = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "build")], stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True)
                self.assertEqual(done.returncode, 0 if passes else 1, done.stdout)
                self.assertIn(says, done.stdout)


if __name__ == "__main__":
    unittest.main()
