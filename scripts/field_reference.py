"""The fields of data type 77 as a reader of a declaration's findings meets
them: name, form, path, form line, Kennzahl, format, repeat limit, label, and
whether the module fills the field in itself (a declaration must leave it out).

Shared by gen_fields_doc.py (docs/fields.md) and gen_cli_field_table.py (the
command-line host's table). The fields come from the field table's readable
source (read with gen_field_table.py); the labels from the print's label list
(comp/ravozal2/print/template/felder.tsv, read with gen_print_template.py), so
a label added there reaches both.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_field_table  # noqa: E402
import gen_print_template  # noqa: E402

ROOT = gen_field_table.ROOT
LABELS = os.path.join(ROOT, "comp", "ravozal2", "print", "template", "felder.tsv")

# The forms by the first element of a field's path, as the paper forms name them.
FORM_NAMES = {
    "Vorsatzdat": "Vorsatz",
    "EUER": "EÜR",
    "AVEUER": "AVEÜR",
    "SZE": "SZE",
    "SE": "SE",
    "AVSE": "AVSE",
    "ER": "ER",
    "ESt1A": "ESt 1 A",
}


def fields():
    """Every field in table order as a dict: number, name, form, path, line, kz, format, max_row, label and
    filled_by ("module" for a field the module fills in itself, else empty)."""
    try:
        _, _, _, _, table = gen_field_table.load()
    except gen_field_table.SourceError as e:
        sys.exit(f"field_reference.py: {e}")
    labels = {f["pfad"]: f["text"] for f in gen_print_template.read_fields(LABELS) if f["text"]}
    out = []
    for f in table:
        top = f["path"].split("/")[1]
        if top not in FORM_NAMES:
            sys.exit(f"field_reference.py: the field {f['path']} belongs to no known form")
        _, kz = f["position"] if f["position"] is not None else ("", "")
        out.append(dict(number=f["number"], name=f["name"], form=FORM_NAMES[top], path=f["path"],
                        line=f["form_line"], kz=kz, format=f["format"]["label"], max_row=f["max_row"],
                        label=labels.get(f["path"], ""),
                        filled_by="module" if f["inserted"] in gen_field_table.MODULE_FILLED_MARKS else ""))
    return out
