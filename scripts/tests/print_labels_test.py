#!/usr/bin/env python3
"""The print's labels: every printed field has one, no two fields of a form
share one, and they give the names the forms give (tests/form-labels.tsv
beside the template). The label generator refuses a collection that breaks
the first two rules. Under the headings of the template a field prints the
rest of its label; the template generator refuses labels that two fields of
a form would print alike under one heading."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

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


class PrintedLabels(unittest.TestCase):
    """What the committed template prints: under its headings each field prints the rest of its label, and no
    two fields of a form print the same label under the same headings. A block's heading is printed in the
    style of a level ("blockEbene_N_ueberschrift") and closes the headings of its level and below; that of a
    block of a group's fields after its sub-group ("blockFortsetzung_ueberschrift") returns to the group's
    headings, those of the block around it."""

    @classmethod
    def setUpClass(cls):
        cls.labels = {f["pfad"]: f["text"] for f in gen_print_template.read_fields(LABELS)}
        cls.printed = []  # form, headings below the form's heading, field path, printed label
        cls.chains = []  # the headings of each block below the form's, and what a page going on with it says
        cls.returns = []  # the headings a block of a group's fields after its sub-group returns to, its heading
        root = ET.parse(TEMPLATE).getroot()

        def walk(node, form, chain):
            for child in node:
                if child.tag == "vordruck":
                    walk(child, child.get("name"), ())
                elif child.tag == "block":
                    heading = child.find("statischerinhalt")
                    texts = {t.get("varname"): t.text for t in heading.findall("textvariable")}
                    if heading.get("vorlageRef") == "blockFortsetzung_ueberschrift":
                        own = chain
                        cls.returns.append((tuple(h for lv, h in own if lv > 1), texts["block.text"]))
                    else:
                        level = int(re.fullmatch(r"blockEbene_(\d)_ueberschrift", heading.get("vorlageRef")).group(1))
                        own = tuple(h for h in chain if h[0] < level) + ((level, texts["block.text"]),)
                    if len(own) > 1:
                        cls.chains.append((tuple(h for lv, h in own if lv > 1), texts.get("block.kette")))
                    walk(child, form, own)
                elif child.tag == "feld":
                    headings = tuple(h for lv, h in chain if lv > 1)
                    cls.printed.append((form, headings, child.get("id"), child.find("textvariable").text))
                else:
                    walk(child, form, chain)

        walk(root.find("laufdaten"), None, ())

    def test_a_page_going_on_with_a_group_names_every_heading_above_it(self):
        self.assertGreater(len(self.chains), 100)
        self.assertEqual([(h, c) for h, c in self.chains if c != " › ".join(h)], [])

    def test_a_groups_fields_after_a_sub_group_return_to_the_groups_headings(self):
        # Each returns to the group of the block around it, whose heading it names.
        self.assertGreater(len(self.returns), 10)
        self.assertEqual([(h, t) for h, t in self.returns if not h or h[-1] != t], [])

    def test_a_groups_totals_after_a_sub_group_print_under_the_groups_heading(self):
        printed = {path: headings for _, headings, path, _ in self.printed}
        self.assertEqual(printed["/AVEUER/AnlEÜRAnlV811/6007372"], ("Anlagevermögen", "Bewegliche Wirtschaftsgüter"))
        self.assertEqual(printed["/ER/Minderbetraege/Summenfelder/6600889"], ("Ermittlung des Gewinns",))
        self.assertEqual(printed["/EUER/AnlEÜR803/6007202"], ("Ermittlung des Gewinns",))
        # A line's sum stands with its rows.
        self.assertEqual(printed["/EUER/AnlEÜR803/6007302"], ("Ermittlung des Gewinns", "Aus 2013"))

    def test_every_field_prints_the_rest_of_its_label_under_headings_that_say_the_rest(self):
        self.assertEqual(len(self.printed), len(self.labels))
        wrong = []
        for form, headings, path, printed in self.printed:
            label = self.labels[path]
            before = label[:-len(printed)].removesuffix(": ")
            parts = before.split(": ") if before else []
            # The parts left out are said by the last headings above the field, in their order.
            said = len(parts) <= len(headings) and all(
                gen_print_template.says(h, p) for h, p in zip(headings[len(headings) - len(parts):], parts))
            if not label.endswith(printed) or not said:
                wrong.append((path, headings, printed, label))
        self.assertEqual(wrong, [])

    def test_the_asset_schedules_rows_print_their_own_names_only(self):
        printed = {path: text for _, _, path, text in self.printed}
        self.assertEqual(printed["/AVEUER/AnlEÜRAnlV811/6007014"], "Buchwert zu Beginn des Gewinnermittlungszeitraums")
        self.assertEqual(printed["/ER/Minderbetraege/Grund_und_Boden/6607010"], "Bezeichnung des Wirtschaftsguts")

    def test_no_two_fields_of_a_form_print_alike_under_the_same_headings(self):
        seen, shared = {}, []
        for form, headings, path, printed in self.printed:
            key = (form, headings, printed)
            if key in seen:
                shared.append((seen[key], path))
            seen.setdefault(key, path)
        self.assertEqual(shared, [])


class TemplateGeneratorRefuses(unittest.TestCase):
    """The template generator refuses labels that two fields of a form would print alike under one heading, and
    a refusal leaves the template it was to write as it was."""

    @staticmethod
    def alike_labels():
        with open(LABELS, encoding="utf-8") as f:
            rows = f.read().split("\n")
        # A field of the ER's surplus amounts on land whose label leaves out the kind of amount, and names the
        # column of its neighbour: its full label is its own, its printed one is not.
        at = next(i for i, r in enumerate(rows) if r.startswith("/ER/Mehrbetraege/Grund_und_Boden/6607012\t"))
        rows[at] = "/ER/Mehrbetraege/Grund_und_Boden/6607012\tGrund und Boden: Bezeichnung des Wirtschaftsguts"
        return rows

    def generate(self, tmp, rows):
        labels, out = os.path.join(tmp, "felder.tsv"), os.path.join(tmp, "2016_77.xml")
        with open(labels, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(rows))
        return subprocess.run([sys.executable, os.path.join(SCRIPTS, "gen_print_template.py"), labels,
                               os.path.join(TEMPLATE_DIR, "2016_77.xml.in"), out], capture_output=True, text=True)

    def test_two_fields_printing_alike_under_one_heading(self):
        with tempfile.TemporaryDirectory() as tmp:
            result = self.generate(tmp, self.alike_labels())
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("6607011 and /ER/Mehrbetraege/Grund_und_Boden/6607012", result.stderr)
        self.assertIn("Mehrbeträge › Grund und Boden › Bezeichnung des Wirtschaftsguts", result.stderr)

    def test_a_refusal_leaves_the_old_template(self):
        with open(TEMPLATE, "rb") as f:
            old = f.read()
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "2016_77.xml")
            with open(out, "wb") as f:
                f.write(old)
            result = self.generate(tmp, self.alike_labels())
            self.assertNotEqual(result.returncode, 0, result.stderr)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), old)
            # Nothing half-written is left beside it.
            self.assertEqual(sorted(os.listdir(tmp)), ["2016_77.xml", "felder.tsv"])

    def test_the_committed_labels_write_the_committed_template_over_another(self):
        with open(LABELS, encoding="utf-8") as f:
            rows = f.read().split("\n")
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "2016_77.xml")
            with open(out, "wb") as f:
                f.write(b"an older template")
            os.chmod(out, 0o640)
            result = self.generate(tmp, rows)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(out, "rb") as f, open(TEMPLATE, "rb") as committed:
                self.assertEqual(f.read(), committed.read())
            self.assertEqual(os.stat(out).st_mode & 0o777, 0o640)
            self.assertEqual(sorted(os.listdir(tmp)), ["2016_77.xml", "felder.tsv"])


class TemplateGeneratorSeesWhatAReaderSees(unittest.TestCase):
    """Without their own blocks, a group's fields after one of its sub-groups would print under the sub-group's
    heading: the generator finds every such field and those that would print alike with the sub-group's."""

    def test_fields_after_a_sub_group_are_found(self):
        fields = gen_print_template.read_fields(LABELS)
        original = gen_print_template.head_trailing_fields
        gen_print_template.head_trailing_fields = lambda block, level: None
        try:
            with self.assertRaises(SystemExit) as refused:
                gen_print_template.build_forms(fields)
        finally:
            gen_print_template.head_trailing_fields = original
        message = str(refused.exception)
        under = re.findall(r"(/\S+) prints under '([^']*)', not under the headings of its group '([^']*)'", message)
        found = {path: (seen, own) for path, seen, own in under}
        self.assertEqual(found["/AVEUER/AnlEÜRAnlV811/6007372"],
                         ("AVEUER › Anlagevermögen › Bewegliche Wirtschaftsgüter › Andere",
                          "AVEUER › Anlagevermögen › Bewegliche Wirtschaftsgüter"))
        for path in ("/AVSE/AnlAVSE851/6507372", "/EUER/AnlEÜR803/6007202", "/EUER/AnlEÜR803/6008503",
                     "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben/6307202", "/ER/Minderbetraege/Summenfelder/6600889",
                     "/EUER/AnlEÜR803/6006801", "/AVEUER/AnlEÜRAnlV811/6017399", "/AVSE/AnlAVSE851/6517399"):
            self.assertIn(path, found)
        # The sums of a line whose rows are a group of their own stand with them.
        self.assertNotIn("/EUER/AnlEÜR803/6007302", found)
        self.assertIn("/AVEUER/AnlEÜRAnlV811/6007361 and /AVEUER/AnlEÜRAnlV811/6007372 print as "
                      "'AVEUER › Anlagevermögen › Bewegliche Wirtschaftsgüter › Andere › Summe AfA/Auflösungsbetrag'",
                      message)
        self.assertIn("/AVSE/AnlAVSE851/6507361 and /AVSE/AnlAVSE851/6507372 print as", message)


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
