#!/usr/bin/env python3
"""Writes docs/fields.md: what a value of each format must be, with an example
the check accepts and one it refuses, and the codes of every field whose
values are codes with their meanings and print texts (see field_formats.py);
then every field of data type 77 with its number in the field table, form,
path, form line, Kennzahl, format, repeat limit, the label the print gives
it, where one is known, and whether the module fills it in itself (see
field_reference.py).

Usage: python3 scripts/gen_fields_doc.py [OUTPUT]   (default: docs/fields.md)
"""

import os
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import field_formats  # noqa: E402
import field_reference  # noqa: E402
from whole_file import write_whole  # noqa: E402

DEFAULT_OUT = os.path.join(field_reference.ROOT, "docs", "fields.md")


def cell(text):
    return str(text).replace("|", "\\|") if text != "" else "–"


def code(text):
    return "`" + text + "`"


def field_list(names, limit=4):
    return ", ".join(names) if len(names) <= limit else f"{len(names)} fields"


def formats_section(rows):
    legend = field_formats.legend()
    ranges = field_formats.code_point_ranges()
    out = [
        "## Formats",
        "",
        "The column \"Format\" of [the table of the fields](#the-fields) names each field's format. The module's",
        "formal check tests every value given against it: a value that breaks it gets an error of the rule",
        "\"formalePruefung\" on its field, whose `errorId` names what is wrong (`zahlMitVorzeichen`,",
        "`stringZuLang`, `stringFalschesMuster`, …). Every example below was run through `euer2016 check` in",
        "a field of its format: the one under \"Accepted\" passes, the one under \"Refused\" is refused",
        "(a test runs them again).",
        "",
    ]
    out += textwrap.wrap(
        "Every text, of whatever format, holds only these characters (a value with any other gets "
        "`ZeichenNichtImZeichensatz`): " + "; ".join(
            (f"U+{a:04X}" if a == b else f"U+{a:04X}–U+{b:04X}") + f" ({what})" for a, b, what in ranges) + ".",
        width=100, break_on_hyphens=False)
    example = next(e["accepted"] for e in legend if e["label"] == "N2")
    every = field_formats.every_format_refused(example)
    out += [""] + textwrap.wrap(
        "Every value, of whatever format, is refused when it " + ", when it ".join(
            f"{r['what']} (`wert=\"{r['value']}\"` gets `{r['error_id']}`)" for r in every) +
        ": a field without a value is left out of the declaration.",
        width=100, break_on_hyphens=False)
    out += [
        "",
        "| Format | Kind | A value must be | Accepted | Refused | Fields |",
        "|---|---|---|---|---|---|",
    ]
    for e in legend:
        refused = e["refused_shown"] if e["refused_shown"] != e["refused"] else code(e["refused"])
        refused = "; ".join([refused] + [f"{code(value)} (`{error_id}`)" for value, error_id in e["more_refused"]])
        out.append("| " + " | ".join(cell(v) for v in (
            e["label"], e["kind"], e["rule"], code(e["accepted"]), refused, field_list(e["fields"]))) + " |")
    return out


def coded_section(rows):
    coded = field_formats.coded_fields()
    by_name = {f["name"]: f for f in rows}
    shown = {
        "text": "The print shows the code's text in its place.",
        "code": "The print shows the code.",
        "": "The print does not show this field.",
    }
    out = [
        "## Coded values",
        "",
        f"{len(coded)} fields take one of a few codes: the yes fields (one code; for no the field is left out),",
        "the yes/no fields and the enumerations. The check refuses any other value. An enumeration code's",
        "text is its text in the field table; a yes or no code's text the print's word for it. Beside a",
        "field's Kennzahl the print sets, small and grey, the value as the paper form's box of that",
        "Kennzahl takes it: a code as the code (\"120 2\" before \"Nein\"), a date by its digits, an amount",
        "as it prints.",
        "",
        "`euer2016 select-list` gives no list for any of these fields, and none for any other: the module",
        "offers select lists only for fields of an open enumeration, whose codes are suggestions while any",
        "value passes, and this data type has none. Its enumerations are closed, so their codes are here.",
    ]
    for c in coded:
        f = by_name[c["name"]]
        where = ", ".join(x for x in (f["form"], "Zeile " + f["line"] if f["line"] else "",
                                      "Kz " + f["kz"] if f["kz"] else "") if x)
        title = f" — {f['label']}" if f["label"] else ""
        said = shown[c["print"]]
        if c["print"] == "text" and f["kz"]:
            said = said[:-1] + f", and the code small and grey beside its Kennzahl {f['kz']}."
        out += ["", f"### {c['name']}{title} ({where}; format {c['format']})", "", said, "",
                "| Code | Text |", "|---|---|"]
        out += [f"| {code(value)} | {cell(text)} |" for value, text in c["codes"]]
    return out


def document():
    rows = field_reference.fields()
    labelled = sum(1 for f in rows if f["label"])
    own = [f["name"] for f in rows if f["filled_by"]]
    out = [
        "# The fields of data type 77 (EÜR 2016)",
        "",
        "Generated by `scripts/gen_fields_doc.py` from the field table",
        "(`rules-generated/tables/source/`), the print's labels",
        "(`comp/ravozal2/print/template/felder.tsv`) and the print template",
        "(`comp/ravozal2/print/template/2016_77.xml.in`, `2016_77.xml`); do not edit by hand.",
        "",
        "[Formats](#formats) · [Coded values](#coded-values) · [The fields](#the-fields)",
        "",
    ]
    out += formats_section(rows)
    out += [""]
    out += coded_section(rows)
    out += [
        "",
        "## The fields",
        "",
        f"{len(rows)} fields, {labelled} of them with a label. \"No.\" is the field's",
        "position in the field table, \"Zeile\" its line on the paper form, \"Kz\" its",
        "Kennzahl, \"Rows\" how many rows the field may repeat in (1: not repeated).",
        "Every field of the printed forms has a label, and no two fields of one form",
        "share one. A finding that names a field without a label (the fields of the",
        "header data and of ESt 1 A) shows it by its form line and Kennzahl where it has",
        "them, else by its name.",
        "",
        f"The module fills {len(own)} fields in itself, \"Filled by\" module:",
        ", ".join(own) + ".",
        "A declaration leaves them out; the module refuses one that holds such a field",
        "(610301106, `RAVO_IO_READER_UNERWARTETE_ELEMENTE`).",
        "",
        "| No. | Field | Form | Zeile | Kz | Format | Rows | Label | Filled by | Path |",
        "|---:|---|---|---|---|---|---:|---|---|---|",
    ]
    for f in rows:
        out.append("| " + " | ".join(cell(v) for v in (
            f["number"], f["name"], f["form"], f["line"], f["kz"], f["format"], f["max_row"], f["label"],
            f["filled_by"], "`" + f["path"] + "`")) + " |")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) > 2:
        sys.exit(__doc__)
    path = argv[1] if len(argv) == 2 else DEFAULT_OUT
    write_whole(path, document())


if __name__ == "__main__":
    main(sys.argv)
