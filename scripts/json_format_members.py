#!/usr/bin/env python3
"""Keeps docs/json-format.md whole: runs the built command so that it writes
every kind of JSON document with every member it can have, and fails on a
member that the document's section of docs/json-format.md does not name.

Each member is looked for in the table of the object that holds it. The
members of a document are the first column (`member`) of the tables that
stand right below its section's heading, before the next heading. The
members of an object that a member holds (or of the objects in the array it
holds) are those its row names: in a listing, `{level, text}`, or in the
tables of the section its row links to (`see [failure](#failure)`). A word
elsewhere in the section names no member. The keys of an object that holds
data rather than members (a registration's "properties") are not members.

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


def anchor(title):
    """The anchor of a heading, as the rendered page makes it."""
    return re.sub(r"[^a-z0-9 _-]", "", title.lower()).replace(" ", "-")


def headings(lines):
    """(level, title, line) of every heading."""
    return [(len(m.group(1)), m.group(2), i) for i, line in enumerate(lines)
            for m in [re.match(r"^(#+) (.*)$", line)] if m]


def own_rows(lines, at):
    """The rows of the tables that stand right below the heading on line at, up to the next heading: for each
    member its first column names (`member`), the text of the rest of its row."""
    rows = {}
    for line in lines[at + 1:]:
        if re.match(r"^#+ ", line):
            break
        if not line.startswith("|") or re.match(r"^\|[\s|:-]*$", line):
            continue
        cells = line.strip().strip("|").split("|")
        for name in re.findall(r"`([A-Za-z]+)`", cells[0]):
            rows[name] = rows.get(name, "") + " " + "|".join(cells[1:])
    return rows


class Doc:
    def __init__(self, text):
        self.lines = text.split("\n")
        self.heads = headings(self.lines)

    def rows_of(self, title=None, link=None):
        for _, own, at in self.heads:
            if own == title or (link is not None and anchor(own) == link):
                return own_rows(self.lines, at)
        return None

    def inner(self, row):
        """The members of the object a row's member holds: those of its listings and of the sections it links to."""
        names = {}
        for listing in re.findall(r"\{([A-Za-z, ]+)\}", row):
            names.update((word.strip(), "") for word in listing.split(",") if word.strip())
        for link in re.findall(r"\]\(#([^)]+)\)", row):
            names.update(self.rows_of(link=link) or {})
        return names


def undocumented(doc, heading, document):
    """The members of document that its section of doc does not name where they stand, as dotted paths."""
    top = doc.rows_of(title=heading)
    if top is None:
        raise SystemExit(f"no section \"{heading}\"")
    missing = []

    def walk(value, rows, path):
        if isinstance(value, dict):
            for key, inner in value.items():
                here = path + [key]
                if key not in rows:
                    missing.append(".".join(here))
                elif key not in DATA_OBJECTS:
                    walk(inner, doc.inner(rows[key]), here)
        elif isinstance(value, list):
            for inner in value:
                walk(inner, rows, path)

    walk(document, top, [])
    return sorted(set(missing))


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
    doc = Doc(doc)
    faults = []
    for heading, commands in RUNS:
        found = set()
        missing = set()
        for command in commands:
            document = run(command, build_dir, examples)
            found |= members(document, set())
            missing.update(undocumented(doc, heading, document))
        if not found:
            faults.append(f"{heading}: the commands wrote no member")
        for key in sorted(missing):
            faults.append(f"{path}, section \"{heading}\": the member \"{key}\" is not named")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
