#!/usr/bin/env python3
"""Generates the constant tables of data type 77 (EÜR, assessment period 2016).

Reads the readable source in rules-generated/tables/source/ (descriptor,
containers, format records, enumeration values, fields, Sachbereich/Kennzahl
entries, form lines and allowed code points), applies the rules written there
in place of rows, checks the data and writes the tables in the record layouts
of rules-runtime/meta/GeneratedTables.h, behind the accessors that
rules-generated/tables/DataTypeTables.h declares.

Any fault in the source stops the script with the file, the line and the
reason; nothing is written then.

Usage: python3 scripts/gen_field_table.py [output.cpp]
       (default: rules-generated/tables/generated/DataTypeTables.cpp)
"""

import os
import sys

from whole_file import write_whole

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES_DIR = os.path.join(ROOT, "rules-generated", "tables")
SOURCE_DIR = os.path.join(TABLES_DIR, "source")
DEFAULT_OUT = os.path.join(TABLES_DIR, "generated", "DataTypeTables.cpp")
HEADER_INCLUDE = "rules-generated/tables/DataTypeTables.h"

# The figures of this data type; a source that gives others is refused.
EXPECTED = {
    "containers": 81,
    "data parts": 8,
    "format records": 32,
    "fields": 860,
    "fields the module fills in itself": 9,
    "position entries": 458,
    "fields with a form line": 831,
    "code-point ranges": 16,
}
CHUNK_SIZE = 500
END_TYPE_CODE = 10

# Format kinds: type code, number of columns after label, kind and mark.
KINDS = {
    "Zahl": (0, 13),
    "String": (1, 8),
    "Datum": (2, 3),
    "Ja": (4, 1),
    "JaNein": (5, 2),
    "Vordefiniert": (6, 3),
    "Enumeration": (7, 1),
}
INSERTED_MARKS = ("", "E", "J", "S", "P")
# The inserted marks of the fields that the module fills in itself (the
# receiver's tax-office number, the print tax number, the ESt 1 A fields): a
# declaration that holds such a field is refused.
MODULE_FILLED_MARKS = ("J", "P")
DESCRIPTOR_FIELDS = (
    "runtime_version", "decimal_separator", "datenart", "assessment_period", "reference_year",
    "app_version", "anwendung", "version", "branch_ursprung", "vz_basiert", "root_group_level_as_root",
    "root_element_name", "schema_specification_version", "dvl_namespace", "anhaenge_version",
    "anhaenge_namespace", "z81dv",
)


class SourceError(Exception):
    pass


class Line:
    """One data row or rule of a source file, with its place for messages."""

    def __init__(self, path, number, cells, rule):
        self.path = path
        self.number = number
        self.cells = cells
        self.rule = rule

    def fail(self, message):
        raise SourceError(f"{os.path.relpath(self.path, ROOT)}:{self.number}: {message}")

    def int(self, index, low=None, high=None):
        text = self.cells[index]
        try:
            value = int(text, 10)
        except ValueError:
            self.fail(f"column {index + 1}: '{text}' is not a number")
        if (low is not None and value < low) or (high is not None and value > high):
            self.fail(f"column {index + 1}: {value} lies outside {low}..{high}")
        return value

    def flag(self, index):
        return self.int(index, 0, 1)

    def hex(self, index):
        text = self.cells[index]
        if not text.startswith("0x"):
            self.fail(f"column {index + 1}: '{text}' is not a hexadecimal number")
        try:
            return int(text[2:], 16)
        except ValueError:
            self.fail(f"column {index + 1}: '{text}' is not a hexadecimal number")


def read_source(name, columns=None, rules=()):
    """The rows and rules of one source file. '-' stands for the empty text."""
    path = os.path.join(SOURCE_DIR, name)
    try:
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
    except OSError as e:
        raise SourceError(f"cannot read {path}: {e.strerror}")
    result = []
    for number, raw in enumerate(text.split("\n"), start=1):
        if raw.endswith("\r"):
            raise SourceError(f"{name}:{number}: carriage return in the line")
        if raw == "" or raw.startswith("#"):
            continue
        rule = raw.startswith("!")
        cells = raw[1:].split("\t") if rule else raw.split("\t")
        line = Line(path, number, ["" if c == "-" else c for c in cells], rule)
        for c in cells:
            if c == "" or c != c.strip():
                line.fail("empty column or blank around a column (write '-' for the empty text)")
            if any(ord(ch) < 0x20 for ch in c):
                line.fail("control character in a column")
        if rule:
            if line.cells[0] not in rules:
                line.fail(f"unknown rule '!{line.cells[0]}'")
        elif columns is not None and len(cells) != columns:
            line.fail(f"{len(cells)} columns, expected {columns}")
        result.append(line)
    return result


def expect(what, count, line=None):
    if count != EXPECTED[what]:
        message = f"{count} {what}, the data type has {EXPECTED[what]}"
        if line is not None:
            line.fail(message)
        raise SourceError(message)


# ---------------------------------------------------------------------------
# Reading and checking the source


def read_descriptor():
    lines = read_source("descriptor.tsv", 2)
    names = [line.cells[0] for line in lines]
    if tuple(names) != DESCRIPTOR_FIELDS:
        raise SourceError(f"descriptor.tsv: fields {names}, expected {list(DESCRIPTOR_FIELDS)} in this order")
    d = {line.cells[0]: line for line in lines}
    sep = d["decimal_separator"].cells[1]
    if len(sep) != 1 or not sep.isascii():
        d["decimal_separator"].fail("the decimal separator must be one ASCII character")
    result = {name: d[name].cells[1] for name in DESCRIPTOR_FIELDS}
    result["assessment_period"] = d["assessment_period"].int(1, 0, 9999)
    result["reference_year"] = d["reference_year"].int(1, 1400, 9999)
    for name in ("vz_basiert", "root_group_level_as_root", "z81dv"):
        result[name] = d[name].flag(1)
    if not result["vz_basiert"] and not result["app_version"]:
        d["app_version"].fail("a data type not based on the assessment period needs an application version")
    return result


def read_containers():
    containers = []
    by_path = {}
    for line in read_source("containers.tsv", 5):
        path, index_fields, usb_field = line.cells[0], line.cells[2], line.cells[4]
        if not path.startswith("/") or path.endswith("/") or "//" in path:
            line.fail(f"'{path}' is no container path")
        if path in by_path:
            line.fail(f"container '{path}' listed twice")
        parent = path[:path.rfind("/")]
        if parent and parent not in by_path:
            line.fail(f"the parent '{parent}' of '{path}' is not listed before it")
        c = {
            "path": path,
            "max_index": line.int(1, 0),
            "index_fields": index_fields,
            "max_usb": line.int(3, -1),
            "usb_index_field": usb_field,
            "line": line,
        }
        containers.append(c)
        by_path[path] = c
    expect("containers", len(containers))
    expect("data parts", sum(1 for c in containers if c["path"].count("/") == 1))
    return containers, by_path


def read_code_points():
    ranges = []
    for line in read_source("codepoints.tsv", 3):
        first, last = line.hex(0), line.hex(1)
        if first > last or last > 0x10FFFF:
            line.fail(f"0x{first:X}-0x{last:X} is no range of code points")
        if ranges and first <= ranges[-1][1]:
            line.fail("the ranges must ascend without overlapping")
        ranges.append((first, last, line.cells[2]))
    expect("code-point ranges", len(ranges))
    return ranges


def read_formats():
    formats = {}
    for line in read_source("formats.tsv"):
        if len(line.cells) < 3:
            line.fail("a format record needs at least a label, a kind and a format mark")
        label, kind, mark = line.cells[:3]
        if label in formats:
            line.fail(f"format '{label}' listed twice")
        if not label.isidentifier():
            line.fail(f"format label '{label}' is not usable as a name")
        if kind not in KINDS:
            line.fail(f"unknown format kind '{kind}'")
        code, columns = KINDS[kind]
        if len(line.cells) != 3 + columns:
            line.fail(f"a {kind} format has {3 + columns} columns, not {len(line.cells)}")
        if len(mark) != 1:
            line.fail("the format mark is one character")
        f = {"label": label, "kind": kind, "code": code, "mark": mark, "line": line, "used": 0}
        if kind == "Zahl":
            f["flags"] = [line.flag(i) for i in (3, 4, 5)]
            f["numbers"] = [line.int(i, -1) for i in range(6, 13)]
            f["money"] = line.flag(13)
            f["bounds"] = line.cells[14:16]
        elif kind == "String":
            f["numbers"] = [line.int(i, -1) for i in range(3, 7)]
            f["pattern"], f["fehlertext"] = line.cells[7:9]
            f["flags"] = [line.flag(9), line.flag(10)]
        elif kind == "Datum":
            f["pattern"] = line.cells[3]
            if not f["pattern"]:
                line.fail("a date format needs a pattern")
            f["check1900"] = line.flag(4)
            f["partial"] = line.int(5, 0, 3)
        elif kind == "Ja":
            f["values"] = line.cells[3:4]
        elif kind == "JaNein":
            f["values"] = line.cells[3:5]
        elif kind == "Vordefiniert":
            f["lengths"] = [line.int(3, -1), line.int(4, -1)]
            f["type"] = line.cells[5]
            if not f["type"]:
                line.fail("a predefined format needs a type name")
        elif kind == "Enumeration":
            f["fehlertext"] = line.cells[3]
            f["codes"] = []
        formats[label] = f
    expect("format records", len(formats))
    for line in read_source("enumvalues.tsv", 3):
        label, code, display = line.cells
        f = formats.get(label)
        if f is None or f["kind"] != "Enumeration":
            line.fail(f"'{label}' is no enumeration format")
        if not code:
            line.fail("empty enumeration code")
        if any(code == c for c, _ in f["codes"]):
            line.fail(f"code '{code}' listed twice for {label}")
        f["codes"].append((code, display))
    for f in formats.values():
        if f["kind"] == "Enumeration" and not f["codes"]:
            f["line"].fail(f"enumeration {f['label']} has no codes")
    return formats


def read_fields(containers, formats):
    fields = []
    by_name = {}
    mirrors = {}

    def add(line, container, name, fmt, max_row, inserted, transient, counterpart=None):
        if name in by_name:
            line.fail(f"field name '{name}' used twice")
        f = {
            "container": container, "name": name, "path": container + "/" + name, "format": fmt,
            "max_row": max_row, "inserted": inserted, "transient": transient, "line": line,
            "counterpart": counterpart, "form_line": "", "position": None,
        }
        fmt["used"] += 1
        fields.append(f)
        by_name[name] = f
        return f

    for line in read_source("fields.tsv", 6, rules=("mirror",)):
        if line.rule:
            if len(line.cells) != 5:
                line.fail("!mirror takes a target container, a source container, the old and the new prefix")
            _, target, source, old, new = line.cells
            for path in (target, source):
                if path not in containers:
                    line.fail(f"unknown container '{path}'")
            if target in mirrors or any(f["container"] == target for f in fields):
                line.fail(f"the container '{target}' already has fields")
            copies = [f for f in fields if f["container"] == source]
            if not copies:
                line.fail(f"the container '{source}' has no fields above this rule")
            for f in copies:
                if not f["name"].startswith(old):
                    line.fail(f"the field '{f['name']}' does not begin with '{old}'")
                add(line, target, new + f["name"][len(old):], f["format"], f["max_row"], f["inserted"],
                    f["transient"], counterpart=f)
            mirrors[target] = source
            continue
        container, name, label = line.cells[:3]
        if container not in containers:
            line.fail(f"unknown container '{container}'")
        if container in mirrors:
            line.fail(f"the fields of '{container}' are given by a rule")
        if container in mirrors.values():
            line.fail(f"'{container}' is copied by a rule above; its fields must all come before the rule")
        if not name or "/" in name or "," in name:
            line.fail(f"'{name}' is no field name")
        if label not in formats:
            line.fail(f"unknown format '{label}'")
        inserted = line.cells[4]
        if inserted not in INSERTED_MARKS:
            line.fail(f"unknown inserted mark '{inserted}'")
        add(line, container, name, formats[label], line.int(3, 1), inserted, line.flag(5))
    expect("fields", len(fields))
    expect("fields the module fills in itself", sum(1 for f in fields if f["inserted"] in MODULE_FILLED_MARKS))
    for f in formats.values():
        if not f["used"]:
            f["line"].fail(f"no field has the format {f['label']}")
    for i, f in enumerate(fields):
        f["number"] = i
    return fields, by_name, mirrors


def check_mirror_rule(line, mirrors, target, source):
    if mirrors.get(target) != source:
        line.fail(f"fields.tsv does not copy the fields of '{source}' to '{target}'")


def read_positions(fields, by_name, mirrors):
    rules = []
    for line in read_source("sbkz.tsv", 3, rules=("mirror",)):
        if line.rule:
            rules.append(line)
            continue
        sachbereich, name, kennzahl = line.cells
        if not sachbereich or not kennzahl:
            line.fail("empty Sachbereich or Kennzahl")
        if name not in by_name:
            line.fail(f"unknown field '{name}'")
        set_position(line, by_name[name], sachbereich, kennzahl)
    # The rules copy entries of the rows, so they apply after all rows.
    for line in rules:
        if len(line.cells) != 4:
            line.fail("!mirror takes a target container, a source container and a Sachbereich")
        _, target, source, sachbereich = line.cells
        check_mirror_rule(line, mirrors, target, source)
        if not sachbereich:
            line.fail("empty Sachbereich")
        for f in fields:
            if f["container"] == target and f["counterpart"]["position"] is not None:
                set_position(line, f, sachbereich, f["counterpart"]["position"][1])
    expect("position entries", sum(1 for f in fields if f["position"] is not None))


def set_position(line, field, sachbereich, kennzahl):
    if field["position"] is not None:
        line.fail(f"the field '{field['name']}' has a Sachbereich and Kennzahl already")
    field["position"] = (sachbereich, kennzahl)


def read_form_lines(fields, by_name, mirrors):
    rules = []
    for line in read_source("formlines.tsv", 4, rules=("mirror",)):
        if line.rule:
            rules.append(line)
            continue
        container, form_line, first, last = line.cells
        if not form_line:
            line.fail("empty form line")
        for name in (first, last or first):
            if name not in by_name:
                line.fail(f"unknown field '{name}'")
            if by_name[name]["container"] != container:
                line.fail(f"the field '{name}' is not in '{container}'")
        lo = by_name[first]["number"]
        hi = by_name[last]["number"] if last else lo
        if hi < lo:
            line.fail(f"'{last}' comes before '{first}' in the table")
        for f in fields[lo:hi + 1]:
            if f["container"] != container:
                line.fail(f"the range {first} to {last} leaves '{container}' at '{f['name']}'")
            set_form_line(line, f, form_line)
    # The rules copy lines of the rows, so they apply after all rows.
    for line in rules:
        if len(line.cells) != 6:
            line.fail("!mirror takes a target container, a source container, a limit and two additions")
        _, target, source = line.cells[:3]
        check_mirror_rule(line, mirrors, target, source)
        limit, low, high = line.int(3), line.int(4), line.int(5)
        for f in fields:
            origin = f["counterpart"]["form_line"] if f["container"] == target else ""
            if not origin:
                continue
            if not origin.isdigit():
                line.fail(f"the line '{origin}' of '{f['counterpart']['name']}' is not a number")
            value = int(origin)
            set_form_line(line, f, str(value + (low if value <= limit else high)))
    expect("fields with a form line", sum(1 for f in fields if f["form_line"]))


def set_form_line(line, field, value):
    if field["form_line"]:
        line.fail(f"the field '{field['name']}' has a form line already")
    field["form_line"] = value


def load():
    descriptor = read_descriptor()
    containers, by_path = read_containers()
    ranges = read_code_points()
    formats = read_formats()
    fields, by_name, mirrors = read_fields(by_path, formats)
    read_positions(fields, by_name, mirrors)
    read_form_lines(fields, by_name, mirrors)
    return descriptor, containers, ranges, formats, fields


# ---------------------------------------------------------------------------
# Writing the C++ tables


def c_text(text):
    """A C++ string literal of a UTF-8 text; non-ASCII characters stay as they are."""
    out = ['"']
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def c_long_text(text, indent, width=100):
    """A literal split into adjacent literals of at most `width` characters."""
    if len(text) <= width:
        return c_text(text)
    parts = []
    while text:
        cut = len(text) if len(text) <= width else text.rfind(" ", 0, width) + 1 or width
        parts.append(c_text(text[:cut]))
        text = text[cut:]
    return ("\n" + indent).join(parts)


def format_name(f):
    return "kFormat" + f["label"]


def emit_formats(out, formats):
    out.append("// Format records; fields with the same format share one record.\n")
    for f in formats.values():
        name = format_name(f)
        kind = f["kind"]
        if kind == "Zahl":
            values = f["flags"] + f["numbers"] + [f["money"]]
            body = ", ".join(str(v) for v in values) + ", " + ", ".join(c_text(b) for b in f["bounds"])
            out.append(f"constexpr ZahlFormatBeschreibung {name} = {{{body}}};\n")
        elif kind == "String":
            nums = ", ".join(str(v) for v in f["numbers"])
            out.append(f"constexpr StringFormatBeschreibung {name} = {{\n")
            out.append(f"    {nums},\n")
            out.append(f"    {c_long_text(f['pattern'], '    ')},\n")
            out.append(f"    {c_long_text(f['fehlertext'], '    ')},\n")
            out.append(f"    {f['flags'][0]}, {f['flags'][1]}}};\n")
        elif kind == "Datum":
            out.append(f"constexpr DatumFormatBeschreibung {name} = "
                       f"{{{c_text(f['pattern'])}, {f['check1900']}, {f['partial']}}};\n")
        elif kind == "Ja":
            out.append(f"constexpr JaFormatBeschreibung {name} = {{{c_text(f['values'][0])}}};\n")
        elif kind == "JaNein":
            texts = ", ".join(c_text(v) for v in f["values"])
            out.append(f"constexpr JaNeinFormatBeschreibung {name} = {{{texts}}};\n")
        elif kind == "Vordefiniert":
            out.append(f"constexpr VordefiniertFormatBeschreibung {name} = "
                       f"{{{f['lengths'][0]}, {f['lengths'][1]}, {c_text(f['type'])}}};\n")
        elif kind == "Enumeration":
            out.append(f"constexpr const char* {name}Codes[] = {{\n")
            for code, _ in f["codes"]:
                out.append(f"    {c_text(code)},\n")
            out.append("    nullptr};\n")
            out.append(f"constexpr const char* {name}Texts[] = {{\n")
            for _, display in f["codes"]:
                out.append(f"    {c_long_text(display, '    ')},\n")
            out.append("    nullptr};\n")
            out.append(f"constexpr EnumerationFormatBeschreibung {name} = {{\n")
            out.append(f"    {c_long_text(f['fehlertext'], '    ')},\n")
            out.append(f'    {name}Codes, {name}Texts, nullptr, nullptr, ""}};\n')
    out.append("\n")


def emit_positions(out, fields):
    placed = [f for f in fields if f["position"] is not None]
    out.append("// Sachbereich and Kennzahl of the fields on the printed forms, in table order.\n")
    out.append(f"constexpr GeneratedFieldPositionRecord kPositions[{len(placed)}] = {{\n")
    for i, f in enumerate(placed):
        f["position_index"] = i
        sb, kz = f["position"]
        out.append(f"    {{{{-1, -1, -1, -1, -1}}, {c_text(sb)}, {c_text(kz)}}},  // {f['name']}\n")
    out.append("};\n\n")


def emit_fields(out, fields):
    chunks = [fields[i:i + CHUNK_SIZE] for i in range(0, len(fields), CHUNK_SIZE)]
    out.append("// The field table in chunks of at most 500 records, each ended by an end record.\n")
    out.append("// Columns: number, unique name, path, maximum row, format type code, format record,\n")
    out.append("// format mark, special-print mark, inserted mark, form line, transient, explicitly\n")
    out.append("// mandatory, index field for the SbKz query, index field, hierarchy level, repetition\n")
    out.append("// levels (count, list), positions (count, list), custom message, annotations.\n")
    for n, chunk in enumerate(chunks):
        out.append(f"constexpr GeneratedFieldRecord kFieldChunk{n}[{len(chunk) + 1}] = {{\n")
        for f in chunk:
            fmt = f["format"]
            if f["position"] is None:
                positions = "0, nullptr"
            else:
                positions = f"1, kPositions + {f['position_index']}"
            out.append(f"    {{{f['number']}, {c_text(f['name'])}, {c_text(f['path'])}, {f['max_row']}, "
                       f"{fmt['code']}, &{format_name(fmt)},\n")
            out.append(f"     {c_text(fmt['mark'])}, \"\", {c_text(f['inserted'])}, {c_text(f['form_line'])}, "
                       f"{f['transient']}, 0, nullptr, 0, -1, 0, nullptr, {positions}, \"\", nullptr}},\n")
        out.append(f"    {{0, nullptr, nullptr, 0, {END_TYPE_CODE}, nullptr,\n")
        out.append("     nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, 0, -1, 0, nullptr, 0, nullptr, \"\", "
                   "nullptr}};\n\n")
    names = ", ".join(f"kFieldChunk{n}" for n in range(len(chunks)))
    out.append(f"constexpr const GeneratedFieldRecord* kFieldChunks[] = {{{names}, nullptr}};\n\n")


def emit_containers(out, containers):
    out.append("// Containers, parents before children. Columns: path, maximum index, index fields,\n")
    out.append("// maximum sub-area instances, sub-area index field, annotations.\n")
    out.append(f"constexpr GeneratedContainerRecord kContainers[{len(containers) + 1}] = {{\n")
    for c in containers:
        out.append(f"    {{{c_text(c['path'])}, {c['max_index']}, {c_text(c['index_fields'])}, {c['max_usb']}, "
                   f"{c_text(c['usb_index_field'])}, nullptr}},\n")
    out.append("    {nullptr, -1, nullptr, -1, nullptr, nullptr},\n")
    out.append("};\n\n")


def emit_descriptor(out, d):
    app = c_text(d["app_version"]) if d["app_version"] else "nullptr"
    values = (
        (c_text(d["runtime_version"]), "runtime version"),
        (f"'{d['decimal_separator']}'", "decimal separator"),
        (c_text(d["datenart"]), "data type"),
        (str(d["assessment_period"]), "assessment period"),
        (str(d["reference_year"]), "reference year"),
        (app, "application version"),
        (c_text(d["anwendung"]), "application"),
        (c_text(d["version"]), "metadata version"),
        (c_text(d["branch_ursprung"]), "branch of origin"),
        (str(d["vz_basiert"]), "based on the assessment period"),
        (str(d["root_group_level_as_root"]), "root group level as root"),
        (c_text(d["root_element_name"]), "XML root element name"),
        (c_text(d["schema_specification_version"]), "XML schema specification version"),
        (c_text(d["dvl_namespace"]), "data-part namespace"),
        (c_text(d["anhaenge_version"]), "annex schema version"),
        (c_text(d["anhaenge_namespace"]), "annex namespace"),
        (str(d["z81dv"]), "Z81DV"),
        ("nullptr", "annotations"),
    )
    out.append("constexpr GeneratedDataTypeDescriptor kDescriptor = {\n")
    for value, what in values:
        out.append(f"    {value + ',':<32}// {what}\n")
    out.append("};\n\n")


def emit_ranges(out, ranges):
    out.append(f"constexpr GeneratedCodePointRange kLegalCodePoints[{len(ranges)}] = {{\n")
    for first, last, what in ranges:
        out.append(f"    {{0x{first:02X}, 0x{last:02X}}},  // {what}\n")
    out.append("};\n\n")


def emit_labels(out, formats):
    out.append(f"constexpr FormatRecordLabel kFormatLabels[{len(formats) + 1}] = {{\n")
    for f in formats.values():
        out.append(f"    {{{c_text(f['label'])}, {f['code']}, &{format_name(f)}}},\n")
    out.append("    {nullptr, -1, nullptr},\n")
    out.append("};\n\n")


GENERATED_NOTE = "// Generated by scripts/gen_field_table.py from rules-generated/tables/source/. Do not edit.\n"


def source_text(descriptor, containers, ranges, formats, fields):
    out = [GENERATED_NOTE, "\n", f'#include "{HEADER_INCLUDE}"\n', "\n", "#include <iterator>\n", "\n",
           "namespace ravo_77_2016 {\n\n", "namespace {\n\n",
           "using kavrelrules_54_0::EnumerationFormatBeschreibung;\n",
           "using kavrelrules_54_0::DatumFormatBeschreibung;\n",
           "using kavrelrules_54_0::GeneratedCodePointRange;\n",
           "using kavrelrules_54_0::GeneratedContainerRecord;\n",
           "using kavrelrules_54_0::GeneratedDataTypeDescriptor;\n",
           "using kavrelrules_54_0::GeneratedFieldPositionRecord;\n",
           "using kavrelrules_54_0::GeneratedFieldRecord;\n",
           "using kavrelrules_54_0::JaFormatBeschreibung;\n",
           "using kavrelrules_54_0::JaNeinFormatBeschreibung;\n",
           "using kavrelrules_54_0::StringFormatBeschreibung;\n",
           "using kavrelrules_54_0::VordefiniertFormatBeschreibung;\n",
           "using kavrelrules_54_0::ZahlFormatBeschreibung;\n\n"]
    emit_descriptor(out, descriptor)
    emit_containers(out, containers)
    emit_ranges(out, ranges)
    emit_formats(out, formats)
    emit_labels(out, formats)
    emit_positions(out, fields)
    emit_fields(out, fields)
    out.append("}  // namespace\n\n")
    out.append("const GeneratedDataTypeDescriptor* dataTypeDescriptor() { return &kDescriptor; }\n\n")
    out.append("kavrelrules_54_0::GeneratedFieldChunkList fieldTableChunks() { return kFieldChunks; }\n\n")
    out.append("const GeneratedContainerRecord* containerTable() { return kContainers; }\n\n")
    out.append("const GeneratedCodePointRange* legalCodePointRanges() { return kLegalCodePoints; }\n\n")
    out.append("std::size_t legalCodePointRangeCount() { return std::size(kLegalCodePoints); }\n\n")
    out.append("const FormatRecordLabel* formatRecordLabels() { return kFormatLabels; }\n\n")
    out.append("}  // namespace ravo_77_2016\n")
    return "".join(out)


def main():
    if len(sys.argv) > 2:
        raise SystemExit(__doc__)
    target = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    try:
        text = source_text(*load())
    except SourceError as e:
        raise SystemExit(f"gen_field_table.py: {e}")
    write_whole(target, text)


if __name__ == "__main__":
    main()
