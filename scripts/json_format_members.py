#!/usr/bin/env python3
"""Keeps docs/json-format.md whole: runs the built command so that it writes
every kind of JSON document with every member it can have, and fails on a
member that the document's section of docs/json-format.md does not name.

A section names a member as `member` (a table's first column, or in the
text) or inside a listing of an object's members, `{level, text}`. The
section of a document is its heading with everything below it up to the
next heading of its level or above. The keys of an object that holds data
rather than members (a registration's "properties") are not members.

Usage:
  json_format_members.py BUILD_DIR [DOC]   DOC defaults to docs/json-format.md of this tree
"""

import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FULL = "examples/small-business-full.xml"

# The section of each document and the commands (run with bash in a scratch
# directory that holds examples/ and an empty out/) that write one with
# every member it may have.
RUNS = [
    ("The declaration document", [
        "euer2016 check examples/typical-errors.xml --json --log",
        "sed 's/Jahressteuererklaerung version=\"2\"/Jahressteuererklaerung version=\"3\"/' " + FULL +
        " > out/v3.xml; euer2016 check out/v3.xml --json",
        "sed 's|<Usb nr=\"2\">|<Usb nr=\"x\">|' examples/partnership-three-participants.xml > out/x.xml; "
        "euer2016 check out/x.xml --json",
        "printf '<a/>' > out/a.xml; euer2016 check out/a.xml --json",
        "sed '/nr=\"6000401\"/p' " + FULL + " > out/twice.xml; euer2016 check out/twice.xml --json",
        "echo '{\"checkDigitMethods\": {}}' > out/gaps.json; euer2016 check " + FULL + " --host out/gaps.json --json",
        "euer2016 check out --json",
        "euer2016 write " + FULL + " --json",
        "euer2016 print examples/euer2016_einzelunternehmen.xml -o out --json",
        "echo '{\"flags\": {\"noFileWrite\": true}}' > out/nf.json; euer2016 print " + FULL +
        " -o out --host out/nf.json --json",
    ]),
    ("info", ["euer2016 info --json --log"]),
    ("schema", ["euer2016 schema --json", "euer2016 schema eds_000002_11.xsd --json --log"]),
    ("select-list", ["euer2016 select-list 6000017 --json --log"]),
    ("Text answers and refusals", [
        "euer2016 --version --json",
        "euer2016 --help --json",
        "euer2016 check --help --json",
        "euer2016 --json info --rules all",
        "euer2016 --json",
    ]),
]

DATA_OBJECTS = {"properties"}


def members(value, found):
    """Every key of every object in value, but those of data objects."""
    if isinstance(value, dict):
        for key, inner in value.items():
            found.add(key)
            if key not in DATA_OBJECTS:
                members(inner, found)
    elif isinstance(value, list):
        for inner in value:
            members(inner, found)
    return found


def section(doc, heading):
    lines = doc.split("\n")
    for i, line in enumerate(lines):
        m = re.match(r"^(#+) (.*)$", line)
        if m and m.group(2) == heading:
            level = len(m.group(1))
            end = i + 1
            while end < len(lines):
                n = re.match(r"^(#+) ", lines[end])
                if n and len(n.group(1)) <= level:
                    break
                end += 1
            return "\n".join(lines[i:end])
    raise SystemExit(f"no section \"{heading}\"")


def named(text):
    names = set(re.findall(r"`([A-Za-z]+)`", text))
    for listing in re.findall(r"\{([A-Za-z, ]+)\}", text):
        names.update(word.strip() for word in listing.split(","))
    return names


def run(command, build_dir, examples):
    with tempfile.TemporaryDirectory() as scratch:
        os.symlink(examples, os.path.join(scratch, "examples"))
        os.mkdir(os.path.join(scratch, "out"))
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env["PATH"] = os.path.join(os.path.realpath(build_dir), "bin") + os.pathsep + env.get("PATH", "")
        done = subprocess.run(["bash", "-c", command], cwd=scratch, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=120)
    try:
        return json.loads(done.stdout.decode("utf-8"))
    except ValueError:
        raise SystemExit(f"{command}: wrote no JSON document")


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    build_dir = argv[1]
    path = argv[2] if len(argv) == 3 else os.path.join(ROOT, "docs", "json-format.md")
    with open(path, encoding="utf-8") as f:
        doc = f.read()
    examples = os.path.join(ROOT, "examples")
    faults = []
    for heading, commands in RUNS:
        documented = named(section(doc, heading))
        found = set()
        for command in commands:
            found |= members(run(command, build_dir, examples), set())
        if not found:
            faults.append(f"{heading}: the commands wrote no member")
        for key in sorted(found - documented):
            faults.append(f"{path}, section \"{heading}\": the member \"{key}\" is not named")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
