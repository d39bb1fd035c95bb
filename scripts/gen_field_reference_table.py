#!/usr/bin/env python3
"""Writes tools/data/fields.tsv, the table of the fields of data type 77 that
a host needs to resolve the field references in the module's texts
("$6000401/1.1$"), installed as share/euer2016/fields.tsv. It holds what the
command-line host's own table holds (gen_cli_field_table.py), from the same
source (field_reference.py): one line per field, in field-table order, after
a header line of the column names:

  field  the field's number, or the name of a header field
  form   the form it stands in: EÜR, AVEÜR, SZE, SE, AVSE, ER, Vorsatz, ESt 1 A
  zeile  its line on the paper form, or empty
  kz     its Kennzahl, or empty
  label  the print's label, or empty
  rows   1, or the number of rows the field may repeat in
  filledBy  "module" for a field the module fills in itself (the declaration
         must leave it out: the module refuses a declaration that holds it),
         else empty; the last column, so that a host reading the six columns
         before it reads them as before

UTF-8, columns separated by one tab, lines ended by a line feed; no value
holds a tab or a line break.

Usage: python3 scripts/gen_field_reference_table.py [OUTPUT]   (default: tools/data/fields.tsv)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import field_reference  # noqa: E402
from whole_file import write_whole  # noqa: E402

DEFAULT_OUT = os.path.join(field_reference.ROOT, "tools", "data", "fields.tsv")
COLUMNS = ("field", "form", "zeile", "kz", "label", "rows", "filledBy")


def document():
    lines = ["\t".join(COLUMNS)]
    for f in field_reference.fields():
        values = [f["name"], f["form"], f["line"], f["kz"], f["label"], str(f["max_row"]), f["filled_by"]]
        for v in values:
            if any(c in v for c in "\t\r\n"):
                sys.exit(f"gen_field_reference_table.py: the field {f['name']} has a value with a tab or "
                         f"line break: {v!r}")
        lines.append("\t".join(values))
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) > 2:
        sys.exit(__doc__)
    path = argv[1] if len(argv) == 2 else DEFAULT_OUT
    write_whole(path, document())


if __name__ == "__main__":
    main(sys.argv)
