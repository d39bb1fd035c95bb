#!/usr/bin/env python3
"""The print's labels: every printed field has one, no two fields of a form
share one, and they give the names the forms give (tests/form-labels.tsv
beside the template). The label generator refuses a collection that breaks
the first two rules."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HERE)
sys.path.insert(0, SCRIPTS)
import gen_print_template  # noqa: E402

TEMPLATE_DIR = os.path.join(SCRIPTS, "..", "comp", "ravozal2", "print", "template")
LABELS = os.path.join(TEMPLATE_DIR, "felder.tsv")
SOURCES = os.path.join(TEMPLATE_DIR, "felder-quellen.tsv")
TEMPLATE = os.path.join(TEMPLATE_DIR, "2016_77.xml")
FORM_NAMES = os.path.join(TEMPLATE_DIR, "tests", "form-labels.tsv")


def form(path):
    return path.split("/")[1]


def headings(section):
    """A section's headings as the form prints them: each begins with a capital letter."""
    return ": ".join(h[:1].upper() + h[1:] for h in section.split(": "))


def words(text):
    return [w for w in re.split(r"[\s:,;()/\"]+", text.lower()) if w]


class CommittedLabels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fields = gen_print_template.read_fields(LABELS)
        cls.labels = {f["pfad"]: f["text"] for f in cls.fields}

    def test_every_printed_field_has_a_label(self):
        self.assertEqual([f["pfad"] for f in self.fields if not f["text"]], [])

    def test_no_two_fields_of_a_form_share_a_label(self):
        seen, shared = {}, []
        for f in (f for f in self.fields if f["text"]):
            key = (form(f["pfad"]), f["text"])
            if key in seen:
                shared.append((seen[key], f["pfad"], f["text"]))
            seen.setdefault(key, f["pfad"])
        self.assertEqual(shared, [])

    def test_no_field_prints_under_its_form_line_and_kennzahl_only(self):
        with open(TEMPLATE, encoding="utf-8") as f:
            text = f.read()
        fallback = re.findall(r'<textvariable varname="feldtext">((?:Zeile [^<,]+)?(?:, )?(?:Kennzahl \d+)?)</textvariable>',
                              text)
        self.assertEqual([t for t in fallback if t], [])

    def test_labels_give_the_names_of_the_forms(self):
        wrong = []
        with open(FORM_NAMES, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if line.startswith("#") or not line.strip():
                    continue
                path, check, section, name = line.rstrip("\n").split("\t")
                label = self.labels.get(path, "")
                if check != "Abschnitt":
                    self.assertIn(path, self.labels, f"form-labels.tsv:{number}: {path} is no printed field")
                if check == "Bezeichnung":
                    expected = name if section == "-" else f"{headings(section)}: {name}"
                    if label != expected:
                        wrong.append((path, label, expected))
                elif check == "Begriff":
                    missing = [w for w in words(name) if w not in label.lower()]
                    if missing:
                        wrong.append((path, label, name))
                elif check == "Abschnitt":
                    inside = [p for p in self.labels if p.startswith(path)]
                    self.assertNotEqual(inside, [], f"form-labels.tsv:{number}: {path} holds no printed field")
                    heads = headings(section) + ": "
                    wrong += [(p, self.labels[p], heads) for p in inside if not self.labels[p].startswith(heads)]
                    # The block of the section is headed by its last heading, as the form heads it.
                    own = headings(section).split(": ")[-1]
                    parent, name = path.rstrip("/").rsplit("/", 1)
                    heading = gen_print_template.block_heading(path.rstrip("/"), name)
                    if parent.count("/") > 1 and heading != own:
                        wrong.append((path, heading, own))
                else:
                    self.fail(f"form-labels.tsv:{number}: unknown check {check!r}")
        self.assertEqual(wrong, [])


class GeneratorRefuses(unittest.TestCase):
    """The generator checks the collection as a whole; each case breaks it in one place."""

    @staticmethod
    def source_rows():
        with open(SOURCES, encoding="utf-8") as f:
            return f.read().split("\n")

    @staticmethod
    def row_of(rows, number):
        return next(i for i, r in enumerate(rows) if r.split("\t")[0].endswith("/" + number))

    def run_generator(self, rows):
        with tempfile.TemporaryDirectory() as tmp:
            src, out = os.path.join(tmp, "quellen.tsv"), os.path.join(tmp, "felder.tsv")
            with open(src, "w", encoding="utf-8", newline="\n") as f:
                f.write("\n".join(rows))
            return subprocess.run([sys.executable, os.path.join(SCRIPTS, "gen_print_labels.py"), src, out],
                                  capture_output=True, text=True)

    def test_the_committed_collection_is_accepted(self):
        self.assertEqual(self.run_generator(self.source_rows()).returncode, 0)

    def test_broken_collections(self):
        def drop(number):
            def change(rows):
                del rows[self.row_of(rows, number)]
            return change

        def label_of(number, other):
            def change(rows):
                i, j = self.row_of(rows, number), self.row_of(rows, other)
                cols = rows[i].split("\t")
                cols[1:3] = rows[j].split("\t")[1], "übersetzt"
                rows[i] = "\t".join(cols)
            return change

        cases = [
            # A field without a label would print as its form line and Kennzahl.
            ("pool acquisition cost unlabelled", drop("6017391"), "have no label, the first /AVEUER/AnlEÜRAnlV811/6017391"),
            ("partner number unlabelled", drop("6300010"), "/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen/6300010"),
            # Surplus and deficit amounts of one group under one label.
            ("deficit field labelled as surplus", label_of("6607345", "6607335"),
             "/ER/Mehrbetraege/Bueroausstattung/6607335 and /ER/Minderbetraege/Bueroausstattung/6607345 share"),
            # Pools of two years under one label.
            ("pool 2014 labelled as 2015", label_of("6517397", "6517393"), "6517393 and /AVSE/AnlAVSE851/6517397 share"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                rows = self.source_rows()
                change(rows)
                result = self.run_generator(rows)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
