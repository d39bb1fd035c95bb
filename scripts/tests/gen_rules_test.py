#!/usr/bin/env python3
"""Tests of the rule compiler's checks: each malformed source is refused with
the file and line of the fault."""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gen_rules  # noqa: E402

FIELDS = {
    "6000001": gen_rules.FieldInfo("/EUER/A/6000001", 1),
    "6000002": gen_rules.FieldInfo("/EUER/A/6000002", 1),
    "6000010": gen_rules.FieldInfo("/EUER/A/6000010", 99),
    "AbsName": gen_rules.FieldInfo("/Vorsatzdat/Vorsatzdaten/AbsName", 1),
}
LISTS = (("errors", "part-independent", 2), ("hints", "part-independent", 1), ("errors", "EUER", 1))

# A small source that compiles; each case below changes one thing in it.
BASE = {
    "literal-sets.txt": 'codes = "1" "2"\nmore = "3" codes\n',
    "run-lists.txt": """\
errors part-independent 2
  section 1-2 /EUER/A
  1-2: Euer_600001, Euer_600002
end
hints part-independent 1
  1: Euer_600003
end
errors EUER 1
  1: Euer_600009
end
""",
    "not-built.txt": "family Later\n  Euer_600009\n",
    "base.rules": """\
section /EUER/A

template required(F)
  report F
  step none(F)

rule Euer_600001 = required(6000001)
  message "Eins."

rule Euer_600002 report 6000002
  step num(6000002) > 0 and 6000001 in codes
  message "Zwei $AbsName@-2@1@1$."

rule Euer_600003 kind hint report 6000001
  step any(6000010[1..99])
  message "Drei."
""",
}


def compile_with(changes, fields=FIELDS, lists=LISTS):
    """Compiles BASE with changes: file -> new text, or file -> (old, new)."""
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in BASE.items():
            change = changes.get(name)
            if isinstance(change, tuple):
                assert change[0] in text, change[0]
                text = text.replace(change[0], change[1])
            elif change is not None:
                text = change
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(text)
        for name, text in changes.items():
            if name not in BASE:
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    f.write(text)
        return gen_rules.compile_sources(tmp, fields, lists)


def rule_file(body):
    return BASE["base.rules"] + body


class CompilesTheBase(unittest.TestCase):
    def test_base_compiles_and_orders_rules_by_run_list(self):
        text = compile_with({})
        self.assertIn('.name = "Euer_600001"', text)
        self.assertIn('"Zwei $AbsName@-2@1@1$."', text)
        self.assertLess(text.index('.name = "Euer_600002"'), text.index('.name = "Euer_600003"'))
        self.assertIn('{"Euer_600009", -1}', text)  # listed, not built

    def test_template_table_composes_messages(self):
        text = compile_with({
            "base.rules": ("rule Euer_600002 report 6000002\n  step num(6000002) > 0 and 6000001 in codes\n"
                           '  message "Zwei $AbsName@-2@1@1$."\n',
                           "template sum-given(S, T, GROUP, COLUMN)\n  report T\n  step any(S)\n  step none(T)\n"
                           '  message "Bei {GROUP}: {COLUMN} wurden Einzelwerte erklärt."\n\n'
                           "table sum-given | S | T | GROUP | COLUMN\n"
                           '  Euer_600002 | 6000010[1..99] | 6000002 | "Gebäude" | "Zugänge"\n'),
        })
        self.assertIn('"Bei Gebäude: Zugänge wurden Einzelwerte erklärt."', text)
        self.assertIn('{"6000010", -2, 2, {{1, 1}, {1, 99}}, true}', text)

    def test_lets_fix_the_evaluation_order(self):
        text = compile_with({"base.rules": ("step num(6000002) > 0 and 6000001 in codes",
                                            "step let zero = 0: num(6000002) > zero")})
        lit = text.index('{.op = ExprOp::Literal, .text = "0"}')
        read = text.index("{.op = ExprOp::ReadNumber")
        self.assertLess(lit, read)

    def test_a_known_hook_names_its_row_of_the_hook_table(self):
        text = compile_with({"base.rules": ("  step none(F)\n", "  hook a_condition\n"),
                             "hooks.txt": "# hand-written\na_condition\n"})
        self.assertIn('kHooks[] = {\n    "a_condition",', text)
        row = text[text.index('.name = "Euer_600001"'):]
        self.assertIn(".hook = 1,", row[:row.index("sourceLine")])

    def test_shape_column_puts_a_template_over_the_participants(self):
        text = compile_with({
            "base.rules": ('rule Euer_600003 kind hint report 6000001\n  step any(6000010[1..99])\n'
                           '  message "Drei."\n',
                           "template per-row(F)\n  shape rows\n  step none(F)\n\n"
                           "table per-row | F | report | kind | shape | message\n"
                           "  Euer_600003 | 6000010[r] | 6000010 | hint | participant-rows(SE, AVSE) checked"
                           ' | "Drei."\n'),
        })
        row = text[text.index('.name = "Euer_600003"'):]
        row = row[:row.index("sourceLine")]
        self.assertIn(".shape = Shape::ParticipantRows", row)
        self.assertIn(".instanceMapping = true", row)
        self.assertIn(".usbCheck = true", row)
        self.assertIn('kAnnexNames[] = {\n    "SE",\n    "AVSE",', text)
        # References default to the state's participant instance.
        self.assertIn('{"6000010", -1, 2, {{1, 1}, {-1, -1}}, true}', text)


class DerivesRowKeys(unittest.TestCase):
    """The row keys of a rule over rows: the references whose held rows the run visits."""

    # (what, the condition's lines, the keys' references as emitted, or None for no keys)
    CASES = [
        ("all(): its first reference in the state's row",
         "  step all(6000010[r], 6000002)\n", ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("any() of row references: all of them",
         "  step any(6000010[r], 6000011[r])\n",
         ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}', '{"6000011", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("partly() of row references", "  step partly(6000010[r], 6000011[r])\n",
         ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}', '{"6000011", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("a presence test before the deciding step",
         "  step none(6000011[r])\n  step any(6000010[r])\n", ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("alternatives: the keys of both", "  step all(6000010[r]) or all(6000011[r])\n",
         ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}', '{"6000011", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("groups: the keys of every group",
         "  group all(6000010[r]) and none(6000001)\n  group any(6000011[r])\n",
         ['{"6000010", -2, 2, {{1, 1}, {-1, -1}}, true}', '{"6000011", -2, 2, {{1, 1}, {-1, -1}}, true}']),
        ("none() alone is true at an empty row", "  step none(6000010[r])\n", None),
        ("any() with a reference outside the row", "  step any(6000010[r], 6000001)\n", None),
        ("any() over all rows", "  step any(6000010[1..99])\n", None),
        ("an alternative without keys", "  step all(6000010[r]) or none(6000011[r])\n", None),
        ("a comparison before the deciding step",
         "  step num(6000001) > 0\n  step all(6000010[r])\n", None),
        ("a group without keys", "  group all(6000010[r])\n  group none(6000011[r])\n", None),
    ]

    def test_keys_of_each_condition(self):
        fields = dict(FIELDS)
        fields["6000011"] = gen_rules.FieldInfo("/EUER/A/6000011", 99)
        for what, condition, keys in self.CASES:
            with self.subTest(what):
                text = compile_with({"base.rules": ('rule Euer_600003 kind hint report 6000001\n'
                                                    '  step any(6000010[1..99])\n',
                                                    "rule Euer_600003 kind hint report 6000001\n  shape rows\n"
                                                    + condition)}, fields=fields)
                row = text[text.index('.name = "Euer_600003"'):]
                row = row[:row.index("sourceLine")]
                if keys is None:
                    self.assertNotIn(".rowKeys", row)
                    self.assertNotIn("kRowKeyItems[]", text)
                    continue
                span = re.search(r"\.rowKeys = \{(\d+), (\d+)\}", row)
                self.assertIsNotNone(span)
                self.assertEqual(int(span.group(2)), len(keys))
                refs = re.findall(r"^    (\{\"\d+\", .*\}),$", text[text.index("kRefs[]"):text.index("};")], re.M)
                items = re.search(r"kRowKeyItems\[\] = \{\n((?:    .*\n)+)\};", text).group(1)
                numbers = [int(x) for x in re.findall(r"\d+", items)]
                first, count = int(span.group(1)), int(span.group(2))
                self.assertEqual([refs[i] for i in numbers[first:first + count]], keys)

    def test_rules_without_rows_have_no_keys(self):
        self.assertNotIn(".rowKeys", compile_with({}))


class RefusesMalformedSources(unittest.TestCase):
    CASES = [
        # (what, changes, file, line, message fragment)
        ("rule twice", {"base.rules": rule_file('rule Euer_600001 report 6000001\n  step all(6000001)\n'
                                                '  message "x"\n')},
         "base.rules", 17, "rule Euer_600001 twice"),
        ("unknown field", {"base.rules": ("step none(F)", "step none(F) and all(6999999)")},
         "base.rules", 7, "field 6999999 is not in the field table"),
        ("unknown reported field", {"base.rules": ("report 6000002", "report 6999999")},
         "base.rules", 10, "field 6999999 is not in the field table"),
        ("placeholder of an unknown field", {"base.rules": ("$AbsName@-2@1@1$", "$AbsOrt@-2@1@1$")},
         "base.rules", 12, "field AbsOrt is not in the field table"),
        ("placeholder without its indices", {"base.rules": ("$AbsName@-2@1@1$", "$AbsName@-2@1$")},
         "base.rules", 12, "placeholder $AbsName@-2@1$ is not FIELD@INSTANCE@INDEX@INDEX"),
        ("odd number of $", {"base.rules": ("$AbsName@-2@1@1$.", "$AbsName@-2@1@1$ $.")},
         "base.rules", 12, "odd number of '$'"),
        ("unknown literal set", {"base.rules": ("in codes", "in kodes")},
         "base.rules", 11, "unknown literal set kodes"),
        ("literal set using an unknown set", {"literal-sets.txt": 'codes = "1" "2"\nmore = "3" kodes\n'},
         "literal-sets.txt", 2, "unknown literal set kodes"),
        ("template with too many arguments", {"base.rules": ("required(6000001)", "required(6000001, 6000002)")},
         "base.rules", 7, "template required takes 1 arguments (F), not 2"),
        ("table without a parameter column",
         {"base.rules": rule_file('table required | message\n  Euer_600004 | "x"\n')},
         "base.rules", 18, "missing F"),
        ("unused template parameter", {"base.rules": ("template required(F)", "template required(F, G)")},
         "base.rules", 3, "does not use its parameter G"),
        ("row range on a single field", {"base.rules": ("step none(F)", "step none(6000001[1..99])")},
         "base.rules", 7, "field 6000001 has a single row"),
        ("state's row without rows", {"base.rules": ("any(6000010[1..99])", "any(6000010[r])")},
         "base.rules", 15, "takes the state's row; rule Euer_600003 has no rows"),
        ("a range read as one value", {"base.rules": ("num(6000002) > 0", "num(6000010[1..99]) > 0")},
         "base.rules", 11, "can only be tested for presence or summed"),
        ("texts compared by order", {"base.rules": ("num(6000002) > 0", 'str(6000002) > "1"')},
         "base.rules", 11, "texts compare only with == and !="),
        ("number against a date", {"base.rules": ("num(6000002) > 0", "num(6000002) > today")},
         "base.rules", 11, "cannot compare a number with a date"),
        ("unused let", {"base.rules": ("num(6000002) > 0", "let z = 0: num(6000002) > 1")},
         "base.rules", 11, "let z is not used"),
        ("unknown list", {"base.rules": ("any(6000010[1..99])", "any(@items)")},
         "base.rules", 15, "unknown list @items"),
        ("step after a group", {"base.rules": ("  step any(6000010[1..99])\n",
                                               "  group any(6000010[1..99])\n  step all(6000001)\n")},
         "base.rules", 16, "common steps stand before the groups"),
        ("no message", {"base.rules": ('  message "Drei."\n', "")},
         "base.rules", 14, "rule Euer_600003 has no message"),
        ("no number in the name", {"base.rules": ("rule Euer_600003 kind", "rule Euer_600003_x kind"),
                                   "run-lists.txt": ("Euer_600003", "Euer_600003_x")},
         "base.rules", 14, "needs a number"),
        ("list longer than declared", {"run-lists.txt": ("errors EUER 1\n  1: Euer_600009",
                                                         "errors EUER 1\n  1-2: Euer_600009, Euer_600008")},
         "run-lists.txt", 8, "list errors EUER holds 2 names, not 1"),
        ("positions that skip", {"run-lists.txt": ("  1: Euer_600003", "  2: Euer_600003")},
         "run-lists.txt", 6, "positions continue at 1, not 2"),
        ("range and names disagree", {"run-lists.txt": ("1-2: Euer_600001, Euer_600002", "1-2: Euer_600001")},
         "run-lists.txt", 3, "positions 1-2 need 2 names, the line has 1"),
        ("length other than expected", {"run-lists.txt": ("errors EUER 1\n  1: Euer_600009",
                                                          "errors EUER 2\n  1-2: Euer_600009, Euer_600008"),
                                        "not-built.txt": "family Later\n  Euer_600009 Euer_600008\n"},
         "run-lists.txt", 8, "expected list errors EUER of 1 rules here, found errors EUER of 2"),
        ("name in two lists", {"run-lists.txt": ("  1: Euer_600009", "  1: Euer_600001")},
         "run-lists.txt", 9, "Euer_600001 stands in list errors EUER and in errors part-independent"),
        ("listed but neither built nor open", {"not-built.txt": "family Later\n"},
         "run-lists.txt", 9, "Euer_600009 is neither built nor in not-built.txt"),
        ("built and still open", {"not-built.txt": "family Later\n  Euer_600009 Euer_600001\n"},
         "not-built.txt", 2, "Euer_600001 is built; remove it from not-built.txt"),
        ("open but in no list", {"not-built.txt": "family Later\n  Euer_600009\n  Euer_600007\n"},
         "not-built.txt", 3, "Euer_600007 stands in no run list"),
        ("built but in no list", {"base.rules": rule_file('rule Euer_600005 report 6000001\n  step all(6000001)\n'
                                                          '  message "x"\n')},
         "base.rules", 17, "rule Euer_600005 stands in no run list"),
        ("hint rule in an error list", {"base.rules": ("rule Euer_600002 report", "rule Euer_600002 kind hint report")},
         "base.rules", 10, "Euer_600002 is a hint rule but stands in list errors part-independent"),
        ("rule outside its section", {"run-lists.txt": ("section 1-2 /EUER/A", "section 1-2 /EUER/B")},
         "base.rules", 7, "in section /EUER/B, but its path is /EUER/A/Euer_600001"),
        ("hook that is not hand-written", {"base.rules": ("  step none(F)\n", "  hook missing_condition\n")},
         "base.rules", 7, "unknown hand-written condition missing_condition (not in hooks.txt)"),
        ("hook name twice", {"hooks.txt": "a_condition\na_condition\n"},
         "hooks.txt", 2, "hook a_condition twice"),
        ("sections with a gap", {"run-lists.txt": ("  section 1-2 /EUER/A", "  section 1 /EUER/A\n  section 3 /EUER/A")},
         "run-lists.txt", 3, "sections continue at position 2, not 3"),
    ]

    def test_each_fault_names_its_file_and_line(self):
        for what, changes, file, line, fragment in self.CASES:
            with self.subTest(what):
                with self.assertRaises(gen_rules.SourceError) as cm:
                    compile_with(changes)
                msg = str(cm.exception)
                self.assertRegex(msg, r"(^|/)" + re.escape(f"{file}:{line}: "), msg)
                self.assertIn(fragment, msg)

    def test_field_table_faults(self):
        cases = [
            ("/EUER/A\t6000001\tN1\t98\t-\t0\n", 1, "maximum row '98' is neither 1 nor 99"),
            ("/EUER/A\t6000001\tN1\t1\t-\t0\n/EUER/B\t6000001\tN1\t1\t-\t0\n", 2, "field 6000001 twice"),
            ("/EUER/A\t6000001\tN1\t1\t-\t0\n!mirror\t/EUER/B\t/EUER/C\t60\t65\n", 2, "no fields in container /EUER/C"),
        ]
        for text, line, fragment in cases:
            with self.subTest(fragment):
                with tempfile.TemporaryDirectory() as tmp:
                    path = os.path.join(tmp, "fields.tsv")
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    with self.assertRaises(gen_rules.SourceError) as cm:
                        gen_rules.read_field_table(path)
                    self.assertIn(f"fields.tsv:{line}: {fragment}", str(cm.exception))

    def test_mirror_copies_the_source_container(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "fields.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# comment\n/AVEUER/X\t6007011\tT10\t99\t-\t0\n!mirror\t/AVSE/Y\t/AVEUER/X\t60\t65\n")
            fields = gen_rules.read_field_table(path)
        self.assertEqual(fields["6507011"].path, "/AVSE/Y/6507011")
        self.assertEqual(fields["6507011"].max_row, 99)


if __name__ == "__main__":
    unittest.main(verbosity=1)
