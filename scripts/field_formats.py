"""The formats of data type 77 as a writer of a declaration meets them: what a
value of each format must be, an example the check accepts and one it
refuses; and the fields whose values are codes, with each code's meaning and
what the print shows for it.

Read by gen_fields_doc.py (docs/fields.md) and by its test, which runs every
example through `euer2016 check`. The rules are told from the format records
of the field table's source (formats.tsv, enumvalues.tsv, read with
gen_field_table.py), the codes' texts from the same tables (the display texts
of the enumerations, which the print shows in place of a code) and from the
print template's source (2016_77.xml.in: the print's words for yes and no);
which fields the print shows, and how, from the generated print template.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_field_table  # noqa: E402

ROOT = gen_field_table.ROOT
TEMPLATE_DIR = os.path.join(ROOT, "comp", "ravozal2", "print", "template")
TEMPLATE_SOURCE = os.path.join(TEMPLATE_DIR, "2016_77.xml.in")
TEMPLATE = os.path.join(TEMPLATE_DIR, "2016_77.xml")

# An accepted and a refused value of each format, as the check answers them
# (the test of docs/fields.md runs each). None as the refused value of a text
# format: one character more than it allows.
EXAMPLES = {
    "N1": ("-1234,56", "1.234,56"),
    "N2": ("1234,56", "-1234,56"),
    "N3": ("150000,00", "200000,01"),
    "N4": ("1234,56", "0,00"),
    "N5": ("-1234,56", "0,00"),
    "T1": ("S", "X"),
    "T2": ("77", "78"),
    "T3": ("20170315", "20171315"),
    "T4": ("093000", "250000"),
    "T5": ("2016", "16"),
    "T6": ("Jonas Kramer", None),
    "T7": ("Marktplatz 4", None),
    "T8": ("91522", "9152"),
    "T9": ("Ansbach", None),
    "T10": ("Schreibwarenhandel", None),
    "T11": ("Hinterhaus", None),
    "T12": ("91522", "9152a"),
    "T13": ("Schreibwarenhandel", None),
    "T14": ("Büromöbel", None),
    "T15": ("Steuerbüro Muster", None),
    "D1": ("01.01.", "31.02."),
    "D2": ("31.12.2016", "31.12.1899"),
    "J1": ("X", "x"),
    "J2": ("1", "2"),
    "Y1": ("1", "3"),
    "V1": ("9198012345675", "9198012345670"),
    "V2": ("29346185731", "29346185732"),
    "V3": ("9198", "0000"),
    "E1": ("01", "1"),
    "E2": ("12", "99"),
    "E3": ("2", "4"),
    "E4": ("1", "4"),
}

# Values that every format refuses, each made from the format's accepted
# example, with the finding's errorId: (what the legend says of them, the
# value, the errorId). The test of docs/fields.md runs each in a field of
# every format.
EVERY_FORMAT_REFUSED = (
    ("is empty", lambda accepted: "", "feldLeer"),
    ("has a blank before it", lambda accepted: " " + accepted, "fuehrendesBlank"),
    ("has a blank after it", lambda accepted: accepted + " ", "nachfolgendesBlank"),
)

# Values a format refuses besides its refused example, with the finding's
# errorId; the test runs them too.
MORE_REFUSED = {
    "N1": (("-0,00", "zahlNullEnthaeltVorzeichen"),),
}

# What a value of a predefined type is, by the type's name.
PREDEFINED = {
    "Steuernummer": "a tax number in its 13-digit form for the tax office: the 4-digit number of the tax office "
                    "(its first two digits the Land's), 0, the district and distinguishing numbers and the check "
                    "digit; the tax office must be known and the check digit right",
    "IDNr": "a tax identification number: 11 digits; of the first ten exactly one occurs twice or three times "
            "(never three times in a row), and the eleventh is their check digit (ISO/IEC 7064 MOD 11,10); a number "
            "beginning with 0 is a test number, reported with `testIDNummer`",
    "Bundesfinanzamtsnummer": "the 4-digit number of a tax office the module knows",
}

KIND_NAMES = {
    "Zahl": "amount", "String": "text", "Datum": "date", "Ja": "yes", "JaNein": "yes/no",
    "Vordefiniert": "predefined", "Enumeration": "codes",
}


def _load():
    try:
        descriptor, _, ranges, formats, fields = gen_field_table.load()
    except gen_field_table.SourceError as e:
        sys.exit(f"field_formats.py: {e}")
    return descriptor, ranges, formats, fields


def _date_shown(pattern):
    return pattern.replace("d", "T").replace("y", "J")


def _amount_rule(f, sep):
    sign, zero, leading = f["flags"]
    before, decimals, _, check_min, _, check_max, _ = f["numbers"]
    parts = [f"an amount: digits, \"{sep}\" and exactly {decimals} decimal places, at most {before} digits "
             f"before the \"{sep}\"; no thousands separators, blanks or plus sign"]
    if sign:
        parts.append("may be negative (a leading \"-\")" + ("" if not zero else f", but not -0{sep}{'0' * decimals}"))
    else:
        parts.append("never negative")
    if not zero:
        parts.append(f"never 0{sep}{'0' * decimals}")
    if not leading:
        parts.append(f"no leading zeros (0{sep}50 passes, 012{sep}00 does not)")
    if check_min > 0 or check_max > 0:
        parts.append(f"{check_min} to {check_max} characters")
    for bound, word in zip(f["bounds"], ("at least", "at most")):
        if bound:
            parts.append(f"{word} {bound.replace('.', sep)}")
    return "; ".join(parts)


def _characters(n):
    return f"{n} character" + ("" if n == 1 else "s")


def _text_rule(f):
    check_min, check_max, _, _ = f["numbers"]
    parts = []
    if f["pattern"]:
        parts.append(f"the whole text matches the pattern `{f['pattern']}`")
    else:
        parts.append("any text")
    if check_min > 0 and check_min == check_max:
        parts.append(f"exactly {_characters(check_min)}")
    elif check_min > 0:
        parts.append(f"{check_min} to {check_max} characters")
    elif check_max > 0:
        parts.append(f"at most {_characters(check_max)}")
    if not f["flags"][0]:
        parts.append("no line breaks")
    return ", ".join(parts)


def _rule(f, descriptor):
    kind = f["kind"]
    if kind == "Zahl":
        return _amount_rule(f, descriptor["decimal_separator"])
    if kind == "String":
        return _text_rule(f)
    if kind == "Datum":
        text = f"a date {_date_shown(f['pattern'])}"
        if "y" not in f["pattern"]:
            text += f", a day of the assessment year {descriptor['assessment_period']}"
        if f["check1900"]:
            text += ", not before 1900"
        return text
    if kind == "Ja":
        return f"only {f['values'][0]} (yes); for no, the field is left out"
    if kind == "JaNein":
        return f"{f['values'][0]} (yes) or {f['values'][1]} (no)"
    if kind == "Vordefiniert":
        if f["type"] not in PREDEFINED:
            sys.exit(f"field_formats.py: no words for the predefined type {f['type']}")
        return PREDEFINED[f["type"]]
    if kind == "Enumeration":
        codes = [c for c, _ in f["codes"]]
        shown = ", ".join(codes) if len(codes) <= 4 else f"{len(codes)} codes"
        return f"one of its codes ({shown}; see [Coded values](#coded-values))"
    sys.exit(f"field_formats.py: no words for the format kind {kind}")


def legend():
    """Every format in the order of formats.tsv, as a dict: label, kind (the English word), rule, accepted,
    refused (the value the check refuses), refused_shown (how the doc shows it), more_refused (further values
    it refuses, as (value, errorId) pairs) and fields (their names)."""
    descriptor, _, formats, fields = _load()
    if set(EXAMPLES) != set(formats) or not set(MORE_REFUSED) <= set(formats):
        sys.exit(f"field_formats.py: examples for {sorted(EXAMPLES)} and {sorted(MORE_REFUSED)}, "
                 f"formats {sorted(formats)}")
    out = []
    for label, f in formats.items():
        accepted, refused = EXAMPLES[label]
        shown = None
        if refused is None:
            if f["kind"] != "String" or f["pattern"] or f["numbers"][1] <= 0:
                sys.exit(f"field_formats.py: {label} needs a refused example of its own")
            length = f["numbers"][1] + 1
            refused, shown = "x" * length, f"any {length} characters"
        out.append(dict(label=label, kind=KIND_NAMES[f["kind"]], rule=_rule(f, descriptor), accepted=accepted,
                        refused=refused, refused_shown=shown or refused, more_refused=list(MORE_REFUSED.get(label, ())),
                        fields=[x["name"] for x in fields if x["format"]["label"] == label]))
    return out


def every_format_refused(accepted):
    """The values every format refuses, made from a format's accepted example, as dicts: what (the legend's
    words), value and error_id."""
    return [dict(what=what, value=make(accepted), error_id=error_id) for what, make, error_id in EVERY_FORMAT_REFUSED]


def code_point_ranges():
    """The characters every text may hold, as (first, last, description) ranges of code points."""
    _, ranges, _, _ = _load()
    return ranges


def _yes_no_texts():
    """The texts the print shows for yes and for no (the print template's k_true_drucktext and
    k_false_drucktext)."""
    with open(TEMPLATE_SOURCE, encoding="utf-8") as f:
        source = f.read()
    texts = {}
    for name in ("k_true_drucktext", "k_false_drucktext"):
        found = re.findall(r'<variable varname="' + name + r'" varstringwert="([^"]*)"/>', source)
        if len(found) != 1:
            sys.exit(f"field_formats.py: {os.path.relpath(TEMPLATE_SOURCE, ROOT)} sets {name} {len(found)} times")
        texts[name] = found[0]
    return texts["k_true_drucktext"], texts["k_false_drucktext"]


def _printed_fields():
    """The fields the print template shows: path → their attributes there."""
    with open(TEMPLATE, encoding="utf-8") as f:
        template = f.read()
    out = {}
    for tag in re.findall(r"<feld\s[^>]*>", template):
        attributes = dict(re.findall(r'(\w+)="([^"]*)"', tag))
        out[attributes["id"]] = attributes
    return out


def _code_key(code):
    return (0, int(code), code) if code.isdigit() else (1, 0, code)


def coded_fields():
    """The fields whose values are codes (yes, yes/no and enumeration formats), in table order, as dicts: name,
    path, format, print (how the print shows the field: "text" the code's text, "code" the code itself, "" not
    at all) and codes (a list of (code, text) pairs in code order). An enumeration code's text is its display
    text in the field table, which the print shows in its place; a yes or no code's text the print's word for
    yes or no."""
    _, _, _, fields = _load()
    yes_text, no_text = _yes_no_texts()
    printed = _printed_fields()
    out = []
    for f in fields:
        fmt = f["format"]
        if fmt["kind"] not in ("Ja", "JaNein", "Enumeration"):
            continue
        if fmt["kind"] == "Enumeration":
            codes = sorted(fmt["codes"], key=lambda c: _code_key(c[0]))
        else:
            codes = list(zip(fmt["values"], (yes_text, no_text)))
        attributes = printed.get(f["path"])
        if attributes is None:
            shown = ""
        elif fmt["kind"] == "Enumeration":
            shown = "text" if attributes.get("oberflaechenwertDrucken") == "ja" else "code"
        else:
            if attributes.get("jaWert") != fmt["values"][0]:
                sys.exit(f"field_formats.py: the print template's yes value of {f['path']} is not the field's")
            shown = "text"
        out.append(dict(name=f["name"], path=f["path"], format=fmt["label"], print=shown, codes=codes))
    return out
