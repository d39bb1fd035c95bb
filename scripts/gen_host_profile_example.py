#!/usr/bin/env python3
"""Writes examples/host-profile.json: every entry of a host profile with the
default the stand-in host gives it, so that the file reads as the default
and `euer2016 --host examples/host-profile.json …` behaves as without it.

The defaults are read where the host keeps them: the default profile's JSON
and the flags, texts and entries the host knows (kDefaultProfile, kFlags,
kTexts, kEntries in host/src/HostProfile.cpp), and the tax-number reference
data it adds to them (host/data/, read with scripts/gen_tax_reference.py:
the known tax offices, and the layout and check-digit method of every Land
the default JSON has none for). A flag or text the default leaves out is
shown as false or the empty text, which is what the host answers for it;
an entry the default JSON leaves out is shown empty.

Usage: python3 scripts/gen_host_profile_example.py [OUTPUT]
       (default: examples/host-profile.json)
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_tax_reference  # noqa: E402
from whole_file import write_whole  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOST_PROFILE = os.path.join(ROOT, "host", "src", "HostProfile.cpp")
DEFAULT_OUT = os.path.join(ROOT, "examples", "host-profile.json")
WIDTH = 110


def fail(message):
    sys.exit(f"gen_host_profile_example.py: {message}")


def names(source, array):
    m = re.search(r"constexpr const char\* " + array + r"\[\] = \{([^}]*)\}", source)
    if not m:
        fail(f"{array} not found in {HOST_PROFILE}")
    return re.findall(r'"([^"]*)"', m.group(1))


def defaults():
    with open(HOST_PROFILE, encoding="utf-8") as f:
        source = f.read()
    m = re.search(r'kDefaultProfile = R"\((.*?)\)";', source, re.S)
    if not m:
        fail(f"kDefaultProfile not found in {HOST_PROFILE}")
    profile = json.loads(m.group(1))
    for flag in names(source, "kFlags"):
        profile["flags"].setdefault(flag, False)
    for text in names(source, "kTexts"):
        profile["texts"].setdefault(text, "")
    lands = gen_tax_reference.read_lands()
    offices = {str(o) for o in gen_tax_reference.read_offices(lands)}
    profile["taxOffices"] = sorted(set(profile["taxOffices"]) | offices)
    for land in lands:
        key = f"{land['land']:02d}"
        layout = land["layout"]
        before, after_office, after_district, after_number = layout["texts"]
        profile["layouts"].setdefault(key, {
            "districtDigits": layout["districtDigits"], "taxOfficeDigits": layout["taxOfficeDigits"],
            "thirdNumber": 0, "distinguishingDigits": layout["distinguishingDigits"],
            "textBeforeTaxOffice": before, "textAfterTaxOffice": after_office,
            "textAfterDistrict": after_district, "textAfterDistinguishingNumber": after_number})
        profile["checkDigitMethods"].setdefault(key, {
            "name": land["method"], "factors": land["factors"], "summands": land["summands"] or []})
    for entry in ("layouts", "checkDigitMethods"):
        profile[entry] = dict(sorted(profile[entry].items()))
    ordered = {}
    for entry in names(source, "kEntries"):
        ordered[entry] = profile.get(entry, {})
    unknown = set(profile) - set(ordered)
    if unknown:
        fail(f"the default profile has entries the host does not know: {sorted(unknown)}")
    return ordered


def dump(value):
    return json.dumps(value, ensure_ascii=False)


def lines_of(value, indent):
    """The value as lines at the indent: short values on one line, objects one member a line, long lists wrapped."""
    one = dump(value)
    if len(indent) + len(one) <= WIDTH or not isinstance(value, (dict, list)):
        return [one]
    inner = indent + "  "
    if isinstance(value, dict):
        out = ["{"]
        items = list(value.items())
        for i, (key, member) in enumerate(items):
            member_lines = lines_of(member, inner)
            comma = "," if i + 1 < len(items) else ""
            out.append(inner + dump(key) + ": " + member_lines[0])
            out += member_lines[1:]
            out[-1] += comma
        return out + [indent + "}"]
    out, line = ["["], inner
    for i, item in enumerate(value):
        text = dump(item) + ("," if i + 1 < len(value) else "")
        if line.strip() and len(line) + 1 + len(text) > WIDTH:
            out.append(line.rstrip())
            line = inner
        line += ("" if not line.strip() else " ") + text
    out.append(line.rstrip())
    return out + [indent + "]"]


def main(argv):
    if len(argv) > 2:
        sys.exit(__doc__)
    text = "\n".join(lines_of(defaults(), "")) + "\n"
    write_whole(argv[1] if len(argv) == 2 else DEFAULT_OUT, text)


if __name__ == "__main__":
    main(sys.argv)
