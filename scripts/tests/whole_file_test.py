#!/usr/bin/env python3
"""Tests of the writing of generated files: write_whole replaces a file whole
or leaves it as it was, and every generator of scripts/ writes through it, so
that a generator that fails while writing leaves the committed file byte for
byte as it was and nothing half-written beside it."""

import errno
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ROOT = os.path.realpath(os.path.join(SCRIPTS, ".."))
sys.path.insert(0, SCRIPTS)
import check_generated  # noqa: E402
import whole_file  # noqa: E402

OLD = b"the old file\r\n"


def listing(folder):
    return sorted(os.listdir(folder))


class WriteWhole(unittest.TestCase):
    # name, the file before (None: none), data, the fault on the way (None: none), the file after (None: as before)
    CASES = [
        ("a new file", None, b"new\n", None, b"new\n"),
        ("over an old file", OLD, b"new\n", None, b"new\n"),
        ("nothing over an old file", OLD, b"", None, b""),
        ("a text, as UTF-8 with its line ends as they are", None, "Kürzel\r\nzwei\n", None,
         "Kürzel\r\nzwei\n".encode("utf-8")),
        ("a full disk", OLD, b"new\n", ("os.fsync", OSError(errno.ENOSPC, "No space left on device")), None),
        ("a full disk, no old file", None, b"new\n", ("os.fsync", OSError(errno.ENOSPC, "No space left on device")),
         None),
        ("an interruption before the new file takes its place", OLD, b"new\n", ("os.chmod", KeyboardInterrupt()),
         None),
        ("a rename refused", OLD, b"new\n", ("os.replace", PermissionError(errno.EACCES, "Permission denied")), None),
    ]

    def setUp(self):
        self.umask = os.umask(0o027)
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = self.tmp.name

    def tearDown(self):
        os.umask(self.umask)
        self.tmp.cleanup()

    def test_cases(self):
        for name, before, data, fault, after in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory(dir=self.folder) as folder:
                path = os.path.join(folder, "out.cpp")
                if before is not None:
                    with open(path, "wb") as f:
                        f.write(before)
                    os.chmod(path, 0o604)
                files = listing(folder)
                if fault is None:
                    whole_file.write_whole(path, data)
                else:
                    with mock.patch(f"whole_file.{fault[0]}", side_effect=fault[1]):
                        with self.assertRaises(type(fault[1])):
                            whole_file.write_whole(path, data)
                # Only the file itself, never a half-written one beside it.
                self.assertEqual(listing(folder), sorted(set(files) | ({"out.cpp"} if after is not None else set())))
                if after is None and before is None:
                    continue
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), before if after is None else after)
                # An old file's permissions stay; a new one has those the umask leaves.
                self.assertEqual(os.stat(path).st_mode & 0o777, 0o604 if before is not None else 0o640)

    def test_through_a_link_the_file_it_names(self):
        target, link = os.path.join(self.folder, "out.cpp"), os.path.join(self.folder, "link.cpp")
        with open(target, "wb") as f:
            f.write(OLD)
        os.symlink("out.cpp", link)
        whole_file.write_whole(link, b"new\n")
        self.assertTrue(os.path.islink(link))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"new\n")
        self.assertEqual(listing(self.folder), ["link.cpp", "out.cpp"])

    def test_a_folder_in_the_files_place_is_refused_and_left(self):
        path = os.path.join(self.folder, "out.cpp")
        os.mkdir(path)
        with self.assertRaises(OSError):
            whole_file.write_whole(path, b"new\n")
        self.assertTrue(os.path.isdir(path))
        self.assertEqual(listing(self.folder), ["out.cpp"])


# How the generators the build runs are called (those of check_generated.GENERATORS take the output's path
# alone): their arguments, "{dir}" the output's folder, and the files they write there.
BUILT_CALLS = {
    "gen_cli_field_table.py": (["{dir}/CliFieldTable.cpp"], ["CliFieldTable.cpp"]),
    "embed_print_template.py": ([os.path.join(ROOT, "comp", "ravozal2", "print", "template", "2016_77.xml"), "{dir}"],
                                ["EmbeddedPrintTemplateData.cpp", "EmbeddedPrintTemplateSizes.h"]),
}


def calls():
    """Every generator of scripts/ with its arguments and the files it writes."""
    out = [(script, ["{dir}/" + os.path.basename(committed)], [os.path.basename(committed)])
           for script, committed in check_generated.GENERATORS]
    for script in check_generated.BUILT:
        out.append((script, *BUILT_CALLS[script]))
    return out


def no_file_may_grow():
    """In the generator's process: a file written fails as on a full disk (EFBIG, the signal ignored)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))


class GeneratorsWriteWhole(unittest.TestCase):
    def test_every_generator_failing_to_write_leaves_its_old_output(self):
        generators = calls()
        self.assertEqual(sorted(script for script, _, _ in generators),
                         sorted([s for s, _ in check_generated.GENERATORS] + check_generated.BUILT))
        self.assertTrue(generators)
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        for script, args, outputs in generators:
            with self.subTest(script), tempfile.TemporaryDirectory() as folder:
                for name in outputs:
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(OLD)
                    os.chmod(os.path.join(folder, name), 0o640)
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script),
                                       *[a.replace("{dir}", folder) for a in args]],
                                      cwd=ROOT, env=env, capture_output=True, text=True, timeout=300,
                                      preexec_fn=no_file_may_grow)
                # It failed, and on writing its output.
                self.assertNotEqual(done.returncode, 0, done.stderr)
                self.assertIn(os.strerror(errno.EFBIG), done.stderr)
                self.assertEqual(listing(folder), sorted(outputs))
                for name in outputs:
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), OLD, name)
                    self.assertEqual(os.stat(os.path.join(folder, name)).st_mode & 0o777, 0o640, name)


if __name__ == "__main__":
    unittest.main()
