#!/usr/bin/env python3
"""Tests of the keeper of docs/json-format.md: a member counts as named only
in the table of the object that holds it (a document's own table, the
listing in its row, or the section its row links to), never because its name
stands elsewhere in the section."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import json_format_members  # noqa: E402

DOC_PATH = os.path.join(HERE, "..", "..", "docs", "json-format.md")

# A document of two levels: a member with its own section, one whose row lists its members, an array of objects
# whose row links to theirs, and a data object.
FIXTURE = """# Documents

## The report

`extra` is not a member of the report, though the text names it.

| member | type | meaning |
|---|---|---|
| `status` | number | the status |
| `log` | array | the log lines, `{level, text}` |
| `items` | array | the items, see [An item](#an-item) |
| `failure` | object | present on a failure; see [failure](#failure) |
| `properties` | object | data of the report, any keys |

### failure

| member | type | meaning |
|---|---|---|
| `step` | text | where it ended, for `extra` runs |
| `reason` | text | why |

### An item

| member | type | meaning |
|---|---|---|
| `name` | text | its name |

## The other document

| member | type | meaning |
|---|---|---|
| `failure` | object | `{step}` alone |
"""


class Members(unittest.TestCase):
    CASES = [
        # name, section, document, the members not named
        ("EveryMemberInItsTable", "The report",
         {"status": 0, "log": [{"level": 1, "text": "a"}], "items": [{"name": "x"}, {"name": "y"}],
          "failure": {"step": "read", "reason": "r"}, "properties": {"anything": "1"}}, []),
        ("TopLevelNameOfANestedMember", "The report", {"status": 0, "reason": "r"}, ["reason"]),
        ("TopLevelNameOnlyInTheText", "The report", {"status": 0, "extra": 1}, ["extra"]),
        ("NestedNameOnlyInTheText", "The report", {"failure": {"step": "read", "extra": 1}}, ["failure.extra"]),
        ("NestedNameOfTheDocument", "The report", {"failure": {"step": "read", "status": 0}}, ["failure.status"]),
        ("MemberBeyondItsListing", "The report", {"log": [{"level": 1, "text": "a", "time": 3}]}, ["log.time"]),
        ("MemberOfALinkedArray", "The report", {"items": [{"name": "x"}, {"name": "y", "size": 2}]}, ["items.size"]),
        ("ObjectOfAMemberWithoutMembers", "The report", {"status": {"code": 0}}, ["status.code"]),
        ("AnotherSectionsTable", "The other document", {"failure": {"step": "read", "reason": "r"}},
         ["failure.reason"]),
    ]

    def test_fixture(self):
        doc = json_format_members.Doc(FIXTURE)
        for name, heading, document, missing in self.CASES:
            with self.subTest(name=name):
                self.assertEqual(json_format_members.undocumented(doc, heading, document), missing)

    def test_missing_section(self):
        with self.assertRaises(SystemExit):
            json_format_members.undocumented(json_format_members.Doc(FIXTURE), "No such document", {})

    def test_the_declaration_document_of_the_committed_doc(self):
        with open(DOC_PATH, encoding="utf-8") as f:
            doc = json_format_members.Doc(f.read())
        finding = {"kind": "error", "ticket": "EUER-2016-0001", "field": "6000401", "lastIndex": "1",
                   "firstIndex": "1", "formLine": "14", "context": [], "usb": "", "privateNumber": "",
                   "ruleName": "formalePruefung", "errorId": "feldLeer", "text": "t", "resolvedText": "t"}
        document = {"status": 610301006, "statusName": "RAVO_IO_PARSE_FEHLER", "findings": [finding],
                    "numberedFindings": [{"ticket": "", "id": 10432, "text": ""}], "detailedFindings": [finding],
                    "log": [{"level": 4, "text": "x"}], "formatVersion": 4, "file": "a.xml", "checked": False,
                    "errors": 1, "hints": 0, "failure": {"step": "read", "reason": "r", "note": "n"},
                    "inMemory": [{"name": "EUER-2016-0001", "bytes": 10}], "files": []}
        heading = "The declaration document"
        self.assertEqual(json_format_members.undocumented(doc, heading, document), [])
        # "reason" is a member of the failure, not of the document.
        self.assertEqual(json_format_members.undocumented(doc, heading, dict(document, reason="r")), ["reason"])
        self.assertEqual(json_format_members.undocumented(doc, heading, dict(document, findings=[
            dict(finding, step="read")])), ["findings.step"])


if __name__ == "__main__":
    unittest.main()
