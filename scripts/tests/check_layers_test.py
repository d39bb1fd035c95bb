#!/usr/bin/env python3
"""Tests of the check of the layers: an include of a library's header passes
only from a library that links it; of the host, a library includes only the
host's interfaces, those of a host library only when it links that, and it
links a host library only where it may; a check that had nothing to check
fails."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_layers.py")


# The host's libraries.
HOSTS = [("ravo_host", "host", "", "host"), ("ravo_print2", "host/print2", "", "host")]
# The print preparation, which alone may link the print engine, with a library below it, one above it and one
# beside it.
PRINT = [("base", "lib/base", "ravo_host"), ("ravo_print", "lib/print", "base;ravo_print2"),
         ("steps", "lib/steps", "ravo_print"), ("ravo_io", "lib/io", "base")] + HOSTS
PRINT_FILES = [("lib/base/b.h", ""), ("lib/print/p.cpp", '#include "lib/base/b.h"\n'),
               ("lib/steps/s.cpp",
                '#include "ravo/print2/BaseObject.h"\n#include "ravo/plugin2/iface/IRequest.h"\n'),
               ("lib/io/i.cpp", '#include "ravo/plugin2/iface/IRequest.h"\n')]


def print_files(path, text):
    """PRINT_FILES with one file's text replaced."""
    return [(p, text if p == path else t) for p, t in PRINT_FILES]


def print_libs(name, links):
    """PRINT with one library's links replaced."""
    return [lib if lib[0] != name else (name, lib[1], links) for lib in PRINT]


class Layers(unittest.TestCase):
    # Two libraries, base below top: top links base, base the host library.
    LIBS = [("base", "lib/base", "ravo_host"), ("top", "lib/top", "base;Boost::headers")] + HOSTS

    CASES = [
        # name, files (path, text), libraries (None: LIBS), passes, what the check says
        ("IncludeOfWhatItLinks", [("lib/top/a.cpp", '#include "lib/base/b.h"\n'), ("lib/base/b.h", "")], None,
         True, "2 libraries include only what they link (2 files, 1 includes of their headers, 0 of the host's)"),
        ("HostInterfacesOfWhatItLinks", PRINT_FILES, PRINT,
         True, "4 libraries include only what they link (4 files, 1 includes of their headers, 3 of the host's)"),
        ("EngineInterfaceWithoutItsLibrary", print_files("lib/io/i.cpp", '#include "ravo/print2/BaseObject.h"\n'),
         PRINT, False, "lib/io/i.cpp: includes ravo/print2/BaseObject.h of ravo_print2, which ravo_io does not link"),
        ("EngineWorkings",
         print_files("lib/print/p.cpp", '#include "lib/base/b.h"\n#include "ravo/print2/PrintEngine.h"\n'), PRINT,
         False, "lib/print/p.cpp: includes ravo/print2/PrintEngine.h of the host, which is none of the host's "
         "interfaces"),
        ("StandInHostsOwnClass", print_files("lib/io/i.cpp", "#include <ravo/host/StandInHost.h>\n"),
         PRINT, False, "lib/io/i.cpp: includes ravo/host/StandInHost.h of the host, which is none of the host's "
         "interfaces"),
        ("EngineLinkedBesideThePrint", PRINT_FILES, print_libs("ravo_io", "base;ravo_print2"),
         False, "ravo_io links ravo_print2 of the host, which it may not"),
        ("UnknownHostLibraryLinked", PRINT_FILES,
         print_libs("steps", "ravo_print;ravo_extra") + [("ravo_extra", "host/extra", "", "host")],
         False, "steps links ravo_extra of the host, which it may not"),
        ("NoHostLibrary", [("lib/top/a.cpp", '#include "lib/base/b.h"\n'), ("lib/base/b.h", "")], LIBS[:2],
         False, "lists no library of the host"),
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
                f.writelines("\t".join([name, os.path.join(root, folder), links, *kind]) + "\n"
                             for name, folder, links, *kind in libs)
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
