#!/usr/bin/env python3
"""docs/fields.md tells the truth about the formats: its legend names every
format, each example of a format is accepted by `euer2016 check` in a field
of that format and each refused example is refused there by the formal check;
and it gives every field whose values are codes with its codes, whose texts
are those the print shows (pdftotext reads the print).

Usage: fields_doc_test.py BUILD_DIR [unittest options]   (BUILD_DIR/bin/euer2016 is the command)
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HERE)
ROOT = os.path.dirname(SCRIPTS)
sys.path.insert(0, SCRIPTS)
import field_formats  # noqa: E402
import field_reference  # noqa: E402

DOC = os.path.join(ROOT, "docs", "fields.md")
BASE = os.path.join(ROOT, "examples", "partnership-three-participants.xml")
COMMAND = None  # set from the command line
# Forms whose fields a declaration in the full form gives at its top level, and those it gives per participant.
MAIN_FORMS = ("EUER", "AVEUER", "SZE")
PARTICIPANT_FORMS = ("SE", "AVSE", "ER")


def section(doc, heading):
    """The text of a "## " section of the doc, without its heading."""
    match = re.search(r"^## " + re.escape(heading) + r"\n(.*?)(?=^## |\Z)", doc, re.S | re.M)
    if not match:
        raise AssertionError(f"docs/fields.md has no section \"{heading}\"")
    return match.group(1)


def set_value(xml, field, value):
    """The declaration with the field set to the value: where the declaration has the field (a Feld by number,
    an attribute or an element of the header), its value is replaced; else a Feld is added to the main form or
    to the first participant."""
    escaped = value.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
    name, top = field["name"], field["path"].split("/")[1]
    if top == "Vorsatzdat":
        attribute = re.compile(r'(<Vorsatz\b[^>]*\s' + re.escape(name) + r'=")[^"]*(")')
        if attribute.search(xml):
            return attribute.sub(lambda m: m.group(1) + escaped + m.group(2), xml, count=1)
        element = re.compile(r"(<" + re.escape(name) + r">)[^<]*(</" + re.escape(name) + r">)")
        if element.search(xml):
            return element.sub(lambda m: m.group(1) + escaped + m.group(2), xml, count=1)
        return xml.replace("</Vorsatz>", f"<{name}>{escaped}</{name}></Vorsatz>", 1)
    given = re.compile(r'(<Feld nr="' + re.escape(name) + r'"[^>]*\swert=")[^"]*(")')
    if given.search(xml):
        return given.sub(lambda m: m.group(1) + escaped + m.group(2), xml, count=1)
    feld = f'<Feld nr="{name}" index="1" lfdNr="1" wert="{escaped}"/>'
    if top in MAIN_FORMS:
        return xml.replace("<Usb ", feld + "<Usb ", 1)
    if top in PARTICIPANT_FORMS:
        return xml.replace('<Usb nr="1">', '<Usb nr="1">' + feld, 1)
    raise AssertionError(f"no place in a declaration for {field['path']}")


def field_for(label, fields):
    """A field of the format that a declaration may give: one the base example gives, else the first that the
    module does not fill in itself."""
    with open(BASE, encoding="utf-8") as f:
        base = f.read()
    candidates = [f for f in fields if f["format"] == label and not f["filled_by"]]
    for f in candidates:
        if f'nr="{f["name"]}"' in base or f"<{f['name']}>" in base or f' {f["name"]}="' in base:
            return f
    return candidates[0]


def printed_text(xml):
    """The text of the declaration's print, its blanks run together."""
    with tempfile.TemporaryDirectory() as tmp:
        path, pdf = os.path.join(tmp, "declaration.xml"), os.path.join(tmp, "declaration.pdf")
        with open(path, "w", encoding="utf-8") as f:
            f.write(xml)
        subprocess.run([COMMAND, "print", path, "-o", pdf], check=True, capture_output=True, timeout=120)
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return re.sub(r"[ \t]+", " ", text)


def formal_findings(xml):
    """The fields the formal check reports in the declaration, with their error ids."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "declaration.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(xml)
        run = subprocess.run([COMMAND, "check", path, "--json"], capture_output=True, text=True, timeout=120)
    doc = json.loads(run.stdout)
    if "failure" in doc:
        raise AssertionError(f"the declaration was not checked: {doc['failure']}")
    found = {}
    for f in doc["findings"]:
        if f["ruleName"] == "formalePruefung":
            found.setdefault(f["field"], []).append(f["errorId"])
    return found


class Legend(unittest.TestCase):
    def setUp(self):
        with open(DOC, encoding="utf-8") as f:
            self.doc = f.read()

    def test_every_format_has_a_row_and_every_coded_field_its_codes(self):
        rows = re.findall(r"^\| ([A-Z][0-9]+) \|", section(self.doc, "Formats"), re.M)
        self.assertEqual(len(rows), 32)
        used = {f["format"] for f in field_reference.fields()}
        self.assertEqual(set(rows), used)
        coded = section(self.doc, "Coded values")
        headings = re.findall(r"^### (\S+) ", coded, re.M)
        self.assertEqual(headings, ["vorgang", "0100076", "6000021", "6000502", "6000019", "6000602", "6000603",
                                    "6000604", "6300005"])
        code_rows = re.findall(r"^\| `[^`]+` \|", coded, re.M)
        self.assertEqual(len(code_rows), 1 + 2 + 1 + 1 + 2 + 43 + 3 + 3 + 2)
        # What a user finds by trial: which code of a yes/no field is yes, and which legal forms there are.
        self.assertRegex(coded, r"### 6000019 [^\n]*\n\nThe print shows the code's text in its place, and the code "
                                r"small and grey beside its Kennzahl 120\.\n\n"
                                r"\| Code \| Text \|\n\|---\|---\|\n\| `1` \| Ja \|\n\| `2` \| Nein \|\n")
        self.assertIn("| `12` | Sonstige(r) Einzelgewerbetreibende(r)", coded)
        self.assertNotIn("| `99` |", coded)

    def test_the_examples_are_what_the_check_says(self):
        fields = field_reference.fields()
        with open(BASE, encoding="utf-8") as f:
            base = f.read()
        legend = field_formats.legend()
        self.assertEqual(len(legend), 32)
        chosen = {entry["label"]: field_for(entry["label"], fields) for entry in legend}
        for kind in ("accepted", "refused"):
            xml = base
            for entry in legend:
                xml = set_value(xml, chosen[entry["label"]], entry[kind])
            found = formal_findings(xml)
            for entry in legend:
                name = chosen[entry["label"]]["name"]
                with self.subTest(format=entry["label"], field=name, value=entry[kind]):
                    if kind == "accepted":
                        self.assertNotIn(name, found)
                    else:
                        self.assertIn(name, found)

    def test_the_values_every_format_refuses_get_the_findings_the_doc_names(self):
        # An empty value and one with a blank before or after it, in a field of every format, and a format's
        # further refused values (-0,00 in N1): each refused with the errorId the legend gives it.
        fields = field_reference.fields()
        with open(BASE, encoding="utf-8") as f:
            base = f.read()
        legend = field_formats.legend()
        chosen = {entry["label"]: field_for(entry["label"], fields) for entry in legend}
        runs = []
        for index in range(len(field_formats.EVERY_FORMAT_REFUSED)):
            runs.append({e["label"]: field_formats.every_format_refused(e["accepted"])[index] for e in legend})
        more = [(e["label"], value, error_id) for e in legend for value, error_id in e["more_refused"]]
        self.assertTrue(more)
        for label, value, error_id in more:
            runs.append({label: dict(value=value, error_id=error_id)})
        self.assertEqual(len(runs), 3 + len(more))
        for run in runs:
            xml = base
            for label, refused in run.items():
                xml = set_value(xml, chosen[label], refused["value"])
            found = formal_findings(xml)
            for label, refused in run.items():
                name = chosen[label]["name"]
                with self.subTest(format=label, field=name, value=refused["value"]):
                    self.assertIn(refused["error_id"], found.get(name, []))

    def test_the_print_shows_the_texts_of_the_doc(self):
        # A legal form whose text in the field table is not the one of the print's unused key list, and the
        # yes/no field's no.
        coded = section(self.doc, "Coded values")
        legal_form = re.search(r"^\| `23` \| (.*) \|$", coded, re.M).group(1)
        no = re.search(r"^### 6000019 .*?^\| `2` \| (.*?) \|$", coded, re.M | re.S).group(1)
        fields = {f["name"]: f for f in field_reference.fields()}
        with open(BASE, encoding="utf-8") as f:
            xml = set_value(set_value(f.read(), fields["6000602"], "23"), fields["6000019"], "2")
        text = printed_text(xml)
        self.assertRegex(text, r"Rechtsform des Betriebs " + re.escape(legal_form) + r"\n")
        # The code small beside the Kennzahl, then its text.
        self.assertRegex(text, r"Grundstücke/ 120 2 " + re.escape(no) + r"\n")

    def test_a_value_shown_in_the_doc_is_the_one_tested(self):
        formats = section(self.doc, "Formats")
        for entry in field_formats.legend():
            with self.subTest(format=entry["label"]):
                row = re.search(r"^\| " + entry["label"] + r" \|.*$", formats, re.M).group(0)
                self.assertIn(f"`{entry['accepted']}`", row)
                self.assertIn(entry["refused_shown"] if entry["refused_shown"] != entry["refused"]
                              else f"`{entry['refused']}`", row)
                for value, error_id in entry["more_refused"]:
                    self.assertIn(f"`{value}` (`{error_id}`)", row)
        # The values every format refuses, each with the errorId it gets, in the words above the table.
        words = re.sub(r"\s+", " ", formats.split("\n| Format |", 1)[0])
        for refused in field_formats.every_format_refused("1234,56"):
            with self.subTest(refused=refused["error_id"]):
                self.assertIn(f"`wert=\"{refused['value']}\"` gets `{refused['error_id']}`", words)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    COMMAND = os.path.join(sys.argv.pop(1), "bin", "euer2016")
    unittest.main()
