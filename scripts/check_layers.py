#!/usr/bin/env python3
"""Checks that no library includes a project header it does not link.

Usage: check_layers.py SOURCE_ROOT LAYERS_TSV

LAYERS_TSV holds one line per library: its name, its source folder and its
link libraries (';'-separated), as the build writes them. A source file of a
library (outside its tests/) may include headers of its own folder, of the
folders of the libraries it links (directly or through them), and of the
host's interfaces. Anything else is reported, and the check fails. So does a
check of nothing: a LAYERS_TSV without a library, a library whose folder holds
no source file, or sources that include no header of any library.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    root = os.path.realpath(sys.argv[1])
    libs = {}
    for line in open(sys.argv[2], encoding="utf-8"):
        line = line.rstrip("\n")
        if not line:
            continue
        name, folder, links = line.split("\t")
        libs[name] = (os.path.relpath(os.path.realpath(folder), root), [l for l in links.split(";") if l])

    def closure(name, seen=None):
        seen = set() if seen is None else seen
        for dep in libs.get(name, ("", []))[1]:
            if dep in libs and dep not in seen:
                seen.add(dep)
                closure(dep, seen)
        return seen

    # Folders owned by a library; a nested library owns its own folder.
    owners = sorted(((folder, name) for name, (folder, _) in libs.items()), key=lambda x: -len(x[0]))

    def owner_of(path):
        for folder, name in owners:
            if path == folder or path.startswith(folder + "/"):
                return name
        return None

    problems = []
    if not libs:
        problems.append(f"{sys.argv[2]} lists no library")
    files = includes = 0
    for name, (folder, _) in libs.items():
        allowed = {name} | closure(name)
        own_files = 0
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            rel_dir = os.path.relpath(dirpath, root)
            if "/tests" in "/" + rel_dir + "/" or rel_dir.endswith("/tests") or "/fuzz" in "/" + rel_dir:
                dirnames[:] = []
                continue
            if owner_of(rel_dir) != name:
                continue
            for fn in filenames:
                if not fn.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(dirpath, fn)
                own_files += 1
                text = open(path, encoding="utf-8", errors="replace").read()
                for inc in INCLUDE.findall(text):
                    if inc.startswith("ravo/"):
                        continue  # the host's interfaces stand beside every floor
                    target = owner_of(os.path.dirname(inc))
                    if target is None:
                        continue  # a header next to the file, or outside the libraries
                    includes += 1
                    if target not in allowed:
                        problems.append(f"{os.path.relpath(path, root)}: includes {inc} of {target}, "
                                        f"which {name} does not link")
        if own_files == 0:
            problems.append(f"{name}: its folder {folder} holds no source file (.h, .cpp, .inc)")
        files += own_files
    if libs and files and includes == 0:
        problems.append("no file includes a header of a library: nothing was checked")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"{len(libs)} libraries include only what they link ({files} files, {includes} includes of their headers)")


if __name__ == "__main__":
    main()
