#!/usr/bin/env python3
"""Checks that no binary of a build loads libraries from the folder it is run in.

Usage: check_runpath.py BUILD_DIR [READELF]

Every ELF file in BUILD_DIR/bin and BUILD_DIR/lib (the command, the embedding
example, the tests, the module and the host's libraries) is read with
`readelf -d`. Each entry of its RUNPATH (or RPATH) must be an absolute folder
or one relative to the file's own ($ORIGIN, ${ORIGIN}, or either followed by
"/..."). The loader reads an empty entry ("a::b", a leading or trailing ":")
as the current folder and a relative one from the current folder, so a file
named like a library there would be loaded as that library. Each such entry
is reported and the check fails; so does a check of nothing: no ELF file in
those folders.
"""
import os
import re
import subprocess
import sys

DYNAMIC_PATH = re.compile(r"\((RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[([^\]]*)\]")
ORIGIN = re.compile(r"^\$(ORIGIN|\{ORIGIN\})(/|$)")


def elf_files(build):
    for folder in ("bin", "lib"):
        top = os.path.join(build, folder)
        for dirpath, _, filenames in os.walk(top):
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        yield path


def faults_of(entries):
    for entry in entries.split(":"):
        if entry == "":
            yield "an empty entry (the current folder)"
        elif not entry.startswith("/") and not ORIGIN.match(entry):
            yield f'the relative entry "{entry}"'


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    readelf = sys.argv[2] if len(sys.argv) == 3 else "readelf"
    problems = []
    checked = 0
    for path in elf_files(build):
        checked += 1
        done = subprocess.run([readelf, "-d", "-W", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            problems.append(f"{path}: readelf failed: {done.stderr.strip()}")
            continue
        for tag, entries in DYNAMIC_PATH.findall(done.stdout):
            for fault in dict.fromkeys(faults_of(entries)):
                problems.append(f"{os.path.relpath(path, build)}: {tag} [{entries}] has {fault}")
    if checked == 0:
        problems.append(f"no ELF file in {os.path.join(build, 'bin')} or {os.path.join(build, 'lib')}: nothing was checked")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{checked} ELF files: no empty or relative RUNPATH entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
