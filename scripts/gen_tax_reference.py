#!/usr/bin/env python3
"""Generates host/src/generated/TaxReferenceTables.cpp, the tax-number
reference data of every Land in the stand-in host's default profile.

Reads host/data/tax-number-reference.tsv (per Bundeslandnummer: the Land, its
display notation, its check-digit method with 12 factors and, for the
"2er-Verfahren", 12 summands, and a valid example in both notations) and
host/data/tax-offices.txt (the four-digit tax-office numbers known to exist).
The display notation becomes the layout: F digits of the tax office shown,
B district, U distinguishing number, P check digit, other characters fixed
texts. Every example is checked here against its own Land's layout and
method, so a row that contradicts itself stops the build of the table.

Usage: python3 scripts/gen_tax_reference.py [output.cpp]
"""

import os
import re
import sys

from whole_file import write_whole

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFERENCE = os.path.join(ROOT, "host", "data", "tax-number-reference.tsv")
OFFICES = os.path.join(ROOT, "host", "data", "tax-offices.txt")
DEFAULT_OUT = os.path.join(ROOT, "host", "src", "generated", "TaxReferenceTables.cpp")

METHODS = ("11er-Verfahren", "2er-Verfahren", "modifiziertes 11er-Verfahren", "11er-Verfahren-NRW")
COLUMNS = ["land", "code", "name", "display", "method", "factors", "summands", "example13", "exampleDisplay"]


def fail(message):
    sys.exit(f"gen_tax_reference.py: {message}")


def twelve(text, what):
    values = [int(v) for v in text.split(",")]
    if len(values) != 12:
        fail(f"{what} has {len(values)} entries, not 12")
    return values


def layout_of(display, land):
    """The layout record of a notation such as "FFF/BBB/UUUUP"."""
    m = re.fullmatch(r"([^FBUP]*)(F+)([^FBUP]*)(B+)([^FBUP]*)(U+)([^FBUP]*)P", display)
    if not m:
        fail(f"Land {land}: the notation \"{display}\" is not texts around F, B, U and P")
    before, f, after_f, b, after_b, u, after_u = m.groups()
    if len(f) > 4 or len(b) + len(u) != 7:
        fail(f"Land {land}: the notation \"{display}\" does not fit a 13-digit tax number")
    return {"taxOfficeDigits": len(f), "districtDigits": len(b), "distinguishingDigits": len(u),
            "texts": [before, after_f, after_b, after_u]}


def digit_sum_to_one(n):
    while n >= 10:
        n = sum(int(c) for c in str(n))
    return n


def check_digit_ok(number, method, factors, summands):
    d = [int(c) for c in number]
    c = d[12]
    if method == "11er-Verfahren":
        r = sum(d[i] * factors[i] for i in range(12)) % 11
        return c == 0 if r == 0 else c == 11 - r
    if method == "2er-Verfahren":
        s = sum(digit_sum_to_one(((d[i] + summands[i]) % 10) * factors[i]) for i in range(12))
        r = s % 10
        return c == 0 if r == 0 else c == 10 - r
    if method == "modifiziertes 11er-Verfahren":
        s = 0
        for i in range(12):
            p = d[i] * factors[i]
            s += p % 10 + 1 if p >= 10 else p
        r = s % 10
        return c == 0 if r == 0 else c == 10 - r
    return c == sum(d[i] * factors[i] for i in range(12)) % 11  # 11er-Verfahren-NRW


def display_of(number, layout):
    f, b, u = layout["taxOfficeDigits"], layout["districtDigits"], layout["distinguishingDigits"]
    t = layout["texts"]
    return (t[0] + number[4 - f:4] + t[1] + number[5:5 + b] + t[2] + number[5 + b:5 + b + u] + t[3] +
            number[5 + b + u:])


def read_lands():
    lands = []
    header = None
    with open(REFERENCE, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                if header != COLUMNS:
                    fail(f"unexpected columns {header}")
                continue
            if len(cells) > len(COLUMNS) or len(cells) < COLUMNS.index("example13"):
                fail(f"row \"{line}\" has {len(cells)} cells")
            cells += [""] * (len(COLUMNS) - len(cells))  # a row without an example may end early
            row = dict(zip(COLUMNS, cells))
            land = int(row["land"])
            if row["method"] not in METHODS:
                fail(f"Land {land}: unknown method \"{row['method']}\"")
            factors, other = row["factors"], None
            if factors.startswith("A:"):
                sets = dict(part.strip().split(":", 1) for part in factors.split(";"))
                factors, other = sets["A"], sets["B"]
            row["factors"] = twelve(factors, f"Land {land}: the factors")
            row["otherFactors"] = twelve(other, f"Land {land}: the factors B") if other else None
            row["summands"] = twelve(row["summands"], f"Land {land}: the summands") if row["summands"] else None
            if row["method"] == "2er-Verfahren" and row["summands"] is None:
                fail(f"Land {land}: the 2er-Verfahren needs summands")
            row["land"] = land
            row["layout"] = layout_of(row["display"], land)
            example = row["example13"]
            if example:
                if not re.fullmatch(r"[0-9]{4}0[0-9]{8}", example) or int(example[:2]) != land:
                    fail(f"Land {land}: the example {example} is no tax number of the Land")
                if not check_digit_ok(example, row["method"], row["factors"], row["summands"]):
                    fail(f"Land {land}: the example {example} fails its check digit")
                if display_of(example, row["layout"]) != row["exampleDisplay"]:
                    fail(f"Land {land}: the example {example} does not print as {row['exampleDisplay']}")
            lands.append(row)
    if [r["land"] for r in lands] != sorted({r["land"] for r in lands}):
        fail("the Länder are not in ascending order, or one is named twice")
    return lands


def read_offices(lands):
    with open(OFFICES, encoding="utf-8") as f:
        offices = [line for line in f.read().split("\n") if line and not line.startswith("#")]
    if any(not re.fullmatch(r"[0-9]{4}", o) for o in offices) or offices != sorted(set(offices)):
        fail("the tax offices are not distinct four-digit numbers in ascending order")
    known = {r["land"] for r in lands}
    for o in offices:
        if int(o[:2]) not in known:
            fail(f"the tax office {o} has no Land in the reference table")
    return [int(o) for o in offices]


def c_text(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def c_list(values):
    return "{" + ", ".join(str(v) for v in values) + "}"


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    lands = read_lands()
    offices = read_offices(lands)
    zeros = [0] * 12
    lines = [
        "// Generated by scripts/gen_tax_reference.py from host/data/tax-number-reference.tsv",
        "// and host/data/tax-offices.txt. Do not edit.",
        "",
        "#include \"ravo/host/DefaultTaxReference.h\"",
        "",
        "namespace ravo::host {",
        "namespace {",
        "",
        f"constexpr std::array<LandTaxReference, {len(lands)}> kLandTaxReferences = {{{{",
    ]
    for r in lands:
        lay = r["layout"]
        texts = ", ".join(c_text(t) for t in lay["texts"])
        summands = r["summands"]
        other = r["otherFactors"]
        lines.append(f"    {{{r['land']}, {c_text(r['code'])}, {c_text(r['name'])}, {c_text(r['display'])},")
        lines.append(f"     {lay['taxOfficeDigits']}, {lay['districtDigits']}, {lay['distinguishingDigits']}, {texts},")
        lines.append(f"     {c_text(r['method'])}, {c_list(r['factors'])},")
        lines.append(f"     {'true' if summands else 'false'}, {c_list(summands or zeros)},")
        lines.append(f"     {'true' if other else 'false'}, {c_list(other or zeros)},")
        lines.append(f"     {c_text(r['example13'])}, {c_text(r['exampleDisplay'])}}},")
    lines.append("}};")
    lines.append("")
    lines.append(f"constexpr std::array<std::uint16_t, {len(offices)}> kKnownTaxOffices = {{{{")
    for i in range(0, len(offices), 12):
        lines.append("    " + ", ".join(str(o) for o in offices[i:i + 12]) + ",")
    lines.append("}};")
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("std::span<const LandTaxReference> defaultLandTaxReferences() { return kLandTaxReferences; }")
    lines.append("std::span<const std::uint16_t> defaultKnownTaxOffices() { return kKnownTaxOffices; }")
    lines.append("")
    lines.append("}  // namespace ravo::host")
    write_whole(out_path, "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
