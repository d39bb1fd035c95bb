#!/usr/bin/env python3
"""Reruns every generator of the repository and compares its output with the
committed file, byte for byte.

Usage: check_generated.py [SOURCE_ROOT]   (default: the tree this script is in)

Each entry of GENERATORS names a script in scripts/ and the committed file it
writes; the script is run with the path of a temporary output file as its
only argument. A new generator is added here with its output. A generator
(scripts/gen_*.py, scripts/embed_*.py) that is neither here nor among those
the build runs (BUILT) fails the check: nothing would check its output. So
does a generator that writes no output.
"""
import filecmp
import glob
import os
import subprocess
import sys
import tempfile

GENERATORS = [
    ("gen_char_table.py", "util/generated/CharacterTable.cpp"),
    ("gen_permitted_text.py", "util/generated/PermittedTextTable.cpp"),
    ("embed_formal_error_catalog.py", "rules-runtime/meta/generated/FormalErrorCatalogDocument.cpp"),
    ("gen_formal_error_table.py", "rules-runtime/meta/generated/FormalErrorTable.cpp"),
    ("gen_field_table.py", "rules-generated/tables/generated/DataTypeTables.cpp"),
    ("gen_print_labels.py", "comp/ravozal2/print/template/felder.tsv"),
    ("gen_print_template.py", "comp/ravozal2/print/template/2016_77.xml"),
    ("gen_rules.py", "rules-generated/generated/RuleTables.cpp"),
    ("gen_tax_reference.py", "host/src/generated/TaxReferenceTables.cpp"),
    ("gen_fields_doc.py", "docs/fields.md"),
    ("gen_field_reference_table.py", "tools/data/fields.tsv"),
    ("gen_host_profile_example.py", "examples/host-profile.json"),
]

# Generators the build runs, whose output is not committed.
BUILT = [
    "gen_cli_field_table.py",  # tools/CMakeLists.txt
    "embed_print_template.py",  # comp/ravozal2/print/template/CMakeLists.txt
]


def main():
    if len(sys.argv) > 2:
        sys.exit("usage: check_generated.py [SOURCE_ROOT]")
    root = os.path.realpath(sys.argv[1] if len(sys.argv) == 2 else os.path.join(os.path.dirname(__file__), ".."))
    failed = []
    known = {script for script, _ in GENERATORS} | set(BUILT)
    for path in sorted(glob.glob(os.path.join(root, "scripts", "gen_*.py")) +
                       glob.glob(os.path.join(root, "scripts", "embed_*.py"))):
        if os.path.basename(path) not in known:
            failed.append(f"scripts/{os.path.basename(path)} is checked by nothing: add it and the file it writes "
                          f"to GENERATORS (or to BUILT when the build runs it)")
    with tempfile.TemporaryDirectory() as tmp:
        for script, committed in GENERATORS:
            out = os.path.join(tmp, os.path.basename(committed))
            subprocess.run([sys.executable, os.path.join(root, "scripts", script), out], check=True, cwd=root)
            if not os.path.isfile(out):
                failed.append(f"{script} wrote nothing to the file it was given (it should write {committed})")
            elif not filecmp.cmp(out, os.path.join(root, committed), shallow=False):
                failed.append(f"{script} no longer reproduces {committed}")
            else:
                print(f"{script}: {committed} reproduced")
    for f in failed:
        print(f)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
