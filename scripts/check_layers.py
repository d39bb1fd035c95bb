#!/usr/bin/env python3
"""Checks that no library includes a project header it does not link, and
that the module takes of the host only what it may.

Usage: check_layers.py SOURCE_ROOT LAYERS_TSV

LAYERS_TSV holds one line per library: its name, its source folder and its
link libraries (';'-separated), as the build writes them; a fourth column
"host" marks a library of the host, whose sources are not looked at. A source
file of a library of the module (outside its tests/) may include headers of
its own folder and of the folders of the libraries it links (directly or
through them). Of the host's include tree it may include only the host's
interfaces (HOST_HEADERS), each only when it links the host library that
gives it; and it may link a host library only where HOST_LINKS allows it.
Anything else is reported, and the check fails. So does a check of nothing:
a LAYERS_TSV without a library or without a host library, a library whose
folder holds no source file, or sources that include no header of any
library.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)

# What of the host's include tree (host/include) a library of the module may
# include, each with the host library that gives it: the interfaces through
# which the host calls the module and lends it objects, and the interface of
# the print engine that the print classes work with (its base classes, its
# variable stores and data fields, its exceptions and names, and the request
# objects of a print). The rest is the host's own: the stand-in host's classes
# (ravo/host/), the engine's workings (PrintEngine.h, HaruPdfCreator.h).
HOST_HEADERS = [
    ("ravo/plugin2/iface/", "ravo_host"),
    ("ravo/print2/BaseObject.h", "ravo_print2"),
    ("ravo/print2/DataField.h", "ravo_print2"),
    ("ravo/print2/DataSetServiceRaVoDataImpl.h", "ravo_print2"),
    ("ravo/print2/FormatConditionalAssignmentPredicate.h", "ravo_print2"),
    ("ravo/print2/FormatFixationExternalClass.h", "ravo_print2"),
    ("ravo/print2/FormatState.h", "ravo_print2"),
    ("ravo/print2/IteratorAttendant.h", "ravo_print2"),
    ("ravo/print2/ObjectFactory.h", "ravo_print2"),
    ("ravo/print2/PrintException.h", "ravo_print2"),
    ("ravo/print2/PrintNames.h", "ravo_print2"),
    ("ravo/print2/RequestObjects.h", "ravo_print2"),
    ("ravo/print2/SimplyTypedMap.h", "ravo_print2"),
]

# The host libraries a library of the module may link, and which of them may
# (None: every one). Only the print preparation works with the print engine:
# the module relies on it for the print and for nothing else.
HOST_LINKS = {"ravo_host": None, "ravo_print2": {"ravo_print"}}


def host_header(inc):
    """The host library that gives a header of the host's interfaces, or None."""
    for prefix, lib in HOST_HEADERS:
        if inc == prefix or (prefix.endswith("/") and inc.startswith(prefix)):
            return lib
    return None


def main():
    root = os.path.realpath(sys.argv[1])
    libs = {}
    hosts = {}
    for line in open(sys.argv[2], encoding="utf-8"):
        line = line.rstrip("\n")
        if not line:
            continue
        name, folder, links, *kind = line.split("\t")
        entry = (os.path.relpath(os.path.realpath(folder), root), [l for l in links.split(";") if l])
        (hosts if kind == ["host"] else libs)[name] = entry

    def closure(name, seen=None):
        seen = set() if seen is None else seen
        for dep in libs.get(name, ("", []))[1]:
            if dep in libs and dep not in seen:
                seen.add(dep)
                closure(dep, seen)
        return seen

    def host_links(name):
        return {dep for lib in {name} | closure(name) for dep in libs[lib][1] if dep in hosts}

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
    if not hosts:
        problems.append(f"{sys.argv[2]} lists no library of the host")
    for name, (_, links) in libs.items():
        for dep in links:
            if dep in hosts and not (dep in HOST_LINKS and (HOST_LINKS[dep] is None or name in HOST_LINKS[dep])):
                problems.append(f"{name} links {dep} of the host, which it may not")
    files = includes = host_includes = 0
    for name, (folder, _) in libs.items():
        allowed = {name} | closure(name)
        linked_hosts = host_links(name)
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
                rel_path = os.path.relpath(path, root)
                own_files += 1
                text = open(path, encoding="utf-8", errors="replace").read()
                for quoted, angled in INCLUDE.findall(text):
                    inc = quoted or angled
                    if inc.startswith("ravo/"):
                        host_includes += 1
                        host = host_header(inc)
                        if host is None:
                            problems.append(f"{rel_path}: includes {inc} of the host, which is none of the "
                                            f"host's interfaces")
                        elif host not in linked_hosts:
                            problems.append(f"{rel_path}: includes {inc} of {host}, which {name} does not link")
                        continue
                    target = owner_of(os.path.dirname(inc))
                    if target is None:
                        continue  # a header next to the file, or outside the libraries
                    includes += 1
                    if target not in allowed:
                        problems.append(f"{rel_path}: includes {inc} of {target}, which {name} does not link")
        if own_files == 0:
            problems.append(f"{name}: its folder {folder} holds no source file (.h, .cpp, .inc)")
        files += own_files
    if libs and files and includes == 0:
        problems.append("no file includes a header of a library: nothing was checked")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"{len(libs)} libraries include only what they link ({files} files, {includes} includes of their headers, "
          f"{host_includes} of the host's)")


if __name__ == "__main__":
    main()
