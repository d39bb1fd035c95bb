#!/usr/bin/env python3
"""Generates the print template 2016_77.xml from the field table of the data
type and the hand-written skeleton.

Every field of the printed forms (EUER, AVEUER, SZE, SE, AVSE, ER) is taken
from the readable source of the field table (rules-generated/tables/source/,
read with scripts/gen_field_table.py): its path, form line, maximum row,
Sachbereich and Kennzahl, and its format. The containers of the fields become
the blocks; within a block the fields follow their form lines. The repeated
fields of one container and one form line form one multi-row group, which the
engine prints row by row (each row's fields together on one page, in the
order of the form's columns, ROW_COLUMNS, under the row's number); the line's
single fields, its sums, follow the group. A section of the paper form that
its container does not give is printed as a block of its own at the form's
level (OWN_SECTIONS). The forms SE, AVSE and ER are printed once per
participant (sub-area); each form's heading also gives the running header of
its further pages.

The labels come from a label list (tab-separated: field path, label; '#'
starts a comment line); a field it does not name is labelled with its form
line and Kennzahl, as the form shows them. A label names the field's group
before its own name ("Grundstücke und grundstücksgleiche Rechte: Grund und
Boden: Zugänge"): under the headings that say the group a field prints only
the rest, and the parts that a repeated row or two fields in a row share
become headings of their own; a repeated row's group holds its line's sums.
A heading covers the fields up to the next heading of its level or above: the
fields a group holds after one of its sub-groups go to a block of their own,
headed as the return to the group ("Ermittlung des Gewinns (Fortsetzung)").
A block's single fields stay together ("zusammenhalten"). Every block below a
form's names its headings ("block.kette", from the first below the form's),
which the top of each further page its block goes on on repeats. No field may
print under the headings of another group, and no two fields of a form may
print the same label under the same headings, as a reader sees them; the
generator refuses labels that would. The output has CRLF line ends.

Usage: gen_print_template.py [LABELS SKELETON] OUTPUT
LABELS and SKELETON default to comp/ravozal2/print/template/felder.tsv and
2016_77.xml.in beside it; the committed output is 2016_77.xml there.
"""

import os
import re
import sys
from xml.sax.saxutils import quoteattr, escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_field_table  # noqa: E402  (the reader of the field table's source)
from whole_file import write_whole  # noqa: E402

FORM_ORDER = ["Vorsatzdat", "EUER", "AVEUER", "SZE", "SE", "AVSE", "ER"]
SUB_AREA_FORMS = {"SE", "AVSE", "ER"}

# A participant's number and, where the declaration names the participant, " · " and the name (the fixation
# exports the names by number).
PARTICIPANT = "Beteiligte(r) ${untersachbereich.aktuellerUSB}${export.beteiligter.${untersachbereich.aktuellerUSB}.name}"

FORM_HEADINGS = {
    "EUER": "Anlage EÜR – Einnahmenüberschussrechnung nach § 4 Abs. 3 EStG für das Kalenderjahr 2016",
    "AVEUER": "Anlage AVEÜR – Anlageverzeichnis zur Anlage EÜR",
    "SZE": "Anlage SZE – Ermittlung der nicht abziehbaren Schuldzinsen",
    "SE": "Anlage SE, " + PARTICIPANT + " – Sonderbetriebseinnahmen und -ausgaben",
    "AVSE": "Anlage AVSE, " + PARTICIPANT + " – Anlageverzeichnis zur Anlage SE",
    "ER": "Anlage ER, " + PARTICIPANT + " – Ergänzungsrechnung",
}

# What the running header says on the pages of a form, from the one its heading stands on (the print's first page
# carries none).
RUNNING_HEADERS = {
    "EUER": "Anlage EÜR",
    "AVEUER": "Anlage AVEÜR",
    "SZE": "Anlage SZE",
    "SE": "Anlage SE · " + PARTICIPANT,
    "AVSE": "Anlage AVSE · " + PARTICIPANT,
    "ER": "Anlage ER · " + PARTICIPANT,
}

BLOCK_HEADINGS = {
    "/EUER/Signatur": "Versandart",
    "/EUER/AnlEÜR801": "Allgemeine Angaben und Betriebseinnahmen",
    "/EUER/AnlEÜR802": "Betriebsausgaben",
    "/EUER/AnlEÜR803": "Ermittlung des Gewinns",
    "/EUER/AnlEÜR803/Ergaenzende_Angaben": "Ergänzende Angaben",
    "/EUER/AnlEÜR803/Zusaetzliche_Angaben": "Zusätzliche Angaben bei Einzelunternehmen",
    "/EUER/MitwirkungSteuererklaerung": "Mitwirkung bei der Anfertigung",
    "/AVEUER/AnlEÜRAnlV811": "Anlagevermögen",
    "/SZE/AnlSZE821": "Schuldzinsen und Entnahmen",
    "/SE/SE_Beteiligter": "Angaben zur/zum Beteiligten",
    "/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen": "Sonderbetriebseinnahmen",
    "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben": "Sonderbetriebsausgaben",
    "/SE/SE_Ergänzende_Angaben": "Ergänzende Angaben",
    "/AVSE/AVSE_Beteiligter": "Angaben zur/zum Beteiligten",
    "/AVSE/AnlAVSE851": "Sonderbetriebsvermögen",
    "/ER/ER_Beteiligter": "Angaben zur/zum Beteiligten",
    "/ER/Mehrbetraege": "Mehrbeträge",
    "/ER/Minderbetraege": "Minderbeträge",
}

# The ER annex's categories, one container each under its surplus and its
# deficit amounts, as the form heads them.
ER_SECTION_HEADINGS = {
    "Grund_und_Boden": "Grund und Boden",
    "Gebaeude": "Gebäude",
    "Andere": "Andere (zum Beispiel grundstücksgleiche Rechte)",
    "Kraftfahrzeuge": "Kraftfahrzeuge",
    "Bueroausstattung": "Büroausstattung",
    "Andere_bewegliche_WG": "Andere bewegliche Wirtschaftsgüter",
    "Anteile_an_Unternehmen": "Anteile an Unternehmen",
    "Andere_Finanzanlagen": "Andere Finanzanlagen",
    "Umlaufvermoegen": "Umlaufvermögen",
    "Sammelposten": "Sammelposten",
    "Immaterielle_WG": "Immaterielle Wirtschaftsgüter",
    "Geringwertige_WG": "Geringwertige Wirtschaftsgüter nach § 6 Absatz 2 EStG",
    "Ruecklagen": "Rücklagen nach § 6c in Verbindung mit § 6b EStG, Richtlinie 6.6 EStR",
    "Sonstige_Korrekturen": "Sonstige Korrekturen",
}


def block_heading(path, name):
    """The heading of the block of a container: its own, its ER category's, or its name."""
    if path in BLOCK_HEADINGS:
        return BLOCK_HEADINGS[path]
    if path.startswith(("/ER/Mehrbetraege/", "/ER/Minderbetraege/")) and name in ER_SECTION_HEADINGS:
        return ER_SECTION_HEADINGS[name]
    return name.replace("_", " ")


# Sections of the paper form that the containers do not give: from the form line
# given on (0: all of it), a container's fields go to a block of their own at the
# form's level, with its own heading. The SE's profit follows its special
# expenses; the AVEÜR's current assets are no fixed assets; the ER's results
# follow both its surplus and its deficit amounts.
OWN_SECTIONS = {
    "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben": (71, "SE_Ermittlung_des_Gewinns", "Ermittlung des Gewinns"),
    "/AVEUER/AnlEÜRAnlV811": (22, "Umlaufvermoegen", "Umlaufvermögen"),
    "/ER/Minderbetraege/Summenfelder": (0, "ER_Ermittlung_des_Gewinns", "Ermittlung des Gewinns"),
}

# A text longer than this prints across the body below its label; so does a shorter one without a Kennzahl where
# that takes less room than beside its label. A text field with a Kennzahl whose format allows more holds long
# texts (its value's box is left-aligned).
LONG_TEXT_LENGTH = 400

# The columns of the forms' repeated rows, in the forms' order: a row's fields print in the order of the first
# list that names all of them (by the last part of their labels). A row no list describes is refused.
ROW_COLUMNS = (
    # The add-backs of investment deductions (EÜR and SE lines 73 to 75).
    ("Das einzelne Wirtschaftsgut", "Tatsächliche Anschaffungs-/Herstellungskosten",
     "Hinzurechnung des Investitionsabzugsbetrages", "Herabsetzung"),
    # Their reversals (lines 90 to 93).
    ("Das einzelne Wirtschaftsgut", "Der ursprünglich gebildete Investitionsabzugsbetrag",
     "Rückgängigmachung des Investitionsabzugsbetrages"),
    # The add-backs and deductions on a change of the profit method (line 78).
    ("Bezeichnung", "Wert"),
    # The asset schedules AVEÜR and AVSE.
    ("Gruppe/Bezeichnung des Wirtschaftsguts", "Bezeichnung des einzelnen Sammelpostens", "Anschaffungsdatum",
     "Anschaffungs-/Herstellungskosten/Einlagewert", "Anschaffungs-/Herstellungskosten/Einlagewerte",
     "Buchwert zu Beginn des Gewinnermittlungszeitraums", "Zugänge", "Sonderabschreibung",
     "Sonderabschreibung nach § 7g Absatz 5 und 6 EStG", "AfA/Auflösungsbetrag", "Abgänge",
     "Buchwert am Ende des Gewinnermittlungszeitraums"),
    # The supplementary account ER.
    ("Bezeichnung des Wirtschaftsguts", "Mehrbeträge zu Beginn des Gewinnermittlungszeitraums",
     "Minderbeträge zu Beginn des Gewinnermittlungszeitraums", "Gewinnneutrale Zu- und Abgänge",
     "Gewinnwirksame Erhöhungen und Minderungen"),
)


def column(field):
    """The column a field of a repeated row stands in: the last part of its label."""
    return label(field).split(": ")[-1]


def in_column_order(row):
    """A repeated row's fields in the order of the form's columns."""
    names = [column(f) for f in row]
    for columns in ROW_COLUMNS:
        if all(n in columns for n in names):
            return sorted(row, key=lambda f: columns.index(column(f)))
    sys.exit(f"gen_print_template.py: no column order names the row of {row[0]['pfad']} "
             f"(columns {', '.join(names)}); add its columns to ROW_COLUMNS")


def column_layout(field):
    typ, kz = field["typ"], field["kz"]
    if typ.startswith("N"):
        return "spaltenformat_5_7"
    if field["kind"] == "String" and not kz:
        return "spaltenformat_3_links"
    if field["kind"] == "String" and field["length"] > LONG_TEXT_LENGTH:
        return "spaltenformat_5_7_kz_links"
    return "spaltenformat_5_7_links" if kz else "spaltenformat_3"


def label(field):
    """The field's label; a field without one is named as the form names it: by its line and Kennzahl."""
    if field["text"]:
        return field["text"]
    parts = []
    if field["zeile"]:
        parts.append("Zeile " + field["zeile"])
    if field["kz"]:
        parts.append("Kennzahl " + field["kz"])
    if not parts:
        sys.exit(f"gen_print_template.py: {field['pfad']} has neither a label nor a form line nor a Kennzahl")
    return ", ".join(parts)


def read_labels(path, known):
    """The labels of the label list by field path; every path must be a field of the table."""
    labels = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 2 or not cols[1].strip():
                sys.exit(f"{path}:{number}: expected a path and a label, separated by one tab")
            pfad, text = cols[0].strip(), cols[1].strip()
            if pfad not in known:
                sys.exit(f"{path}:{number}: {pfad} is no field of the printed forms in the field table")
            if pfad in labels:
                sys.exit(f"{path}:{number}: {pfad} has a label already")
            labels[pfad] = text
    return labels


def line_key(form_line):
    """Form lines in the order of the paper form: 82 before 82a before 83; fields without a line last."""
    m = re.fullmatch(r"(\d+)(.*)", form_line)
    return (1, 0, "") if not m else (0, int(m.group(1)), m.group(2))


def max_length(fmt):
    """The most characters a text format allows (its checked maximum length; 0 for other formats)."""
    return fmt["numbers"][1] if fmt["kind"] == "String" else 0


def read_fields(labels_path):
    """The fields of the printed forms from the field table, per container in form-line order."""
    try:
        _, _, _, _, table = gen_field_table.load()
    except gen_field_table.SourceError as e:
        sys.exit(f"gen_print_template.py: {e}")
    fields = []
    for f in table:
        form = f["path"].split("/")[1]
        if form not in FORM_ORDER or form == "Vorsatzdat":
            continue
        sb, kz = f["position"] if f["position"] is not None else ("", "")
        fields.append(dict(pfad=f["path"], container=f["container"], zeile=f["form_line"], max=f["max_row"],
                           sb=sb, kz=kz, typ=f["format"]["label"], kind=f["format"]["kind"],
                           values=f["format"].get("values", []), text="", number=f["number"],
                           length=max_length(f["format"])))
    labels = read_labels(labels_path, {f["pfad"] for f in fields})
    for f in fields:
        f["text"] = labels.get(f["pfad"], "")
    by_container = {}
    for f in fields:
        by_container.setdefault(f["container"], []).append(f)
    ordered = []
    for container in dict.fromkeys(f["container"] for f in fields):
        ordered += sorted(by_container[container], key=lambda f: (line_key(f["zeile"]), f["number"]))
    return ordered


class Block:
    def __init__(self, path, name, heading=None):
        self.path, self.name, self.items = path, name, []  # items: ("feld", f) | ("mzi", [f]) | ("block", Block)
        self.heading = heading  # None: the heading of its container (block_heading)
        self.trailing = False  # its parent's fields after a sub-group: headed as the return to its parent's group

    def child(self, path, name):
        for kind, item in self.items:
            if kind == "block" and item.path == path:
                return item
        block = Block(path, name)
        self.items.append(("block", block))
        return block


def own_section(container, zeile):
    """The block of its own that a field goes to, or None."""
    section = OWN_SECTIONS.get(container)
    m = re.fullmatch(r"(\d+).*", zeile)
    if section is None or m is None or int(m.group(1)) < section[0]:
        return None
    return section


def rows_before_sums(items):
    """Within each form line, the line's repeated fields as one multi-row group, followed by its single fields."""
    out, at = [], 0
    while at < len(items):
        kind, item = items[at]
        if kind == "block":
            out.append(items[at])
            at += 1
            continue
        zeile = item[0]["zeile"] if kind == "mzi" else item["zeile"]
        end = at
        while end < len(items) and items[end][0] != "block":
            k, i = items[end]
            if (i[0]["zeile"] if k == "mzi" else i["zeile"]) != zeile:
                break
            end += 1
        groups = {}
        singles = []
        for k, i in items[at:end]:
            if k == "mzi":
                groups.setdefault(i[0]["max"], []).extend(i)
            else:
                singles.append((k, i))
        out += [("mzi", in_column_order(g)) for g in groups.values()] + singles
        at = end
    return out


def regroup(block):
    block.items = rows_before_sums(block.items)
    for kind, item in block.items:
        if kind == "block":
            regroup(item)


def build_forms(fields):
    forms = {}
    for f in fields:
        segments = f["pfad"].split("/")[1:]
        form = segments[0]
        node = forms.setdefault(form, Block("/" + form, form))
        section = own_section(f["container"], f["zeile"])
        if section is not None:
            node = node.child(f["container"] + "#" + section[1], section[1])
            BLOCK_HEADINGS.setdefault(node.path, section[2])
        else:
            path = "/" + form
            for segment in segments[1:-1]:
                path += "/" + segment
                node = node.child(path, segment)
        if f["max"] > 1:
            node.items.append(("mzi", [f]))
        else:
            node.items.append(("feld", f))
    faults = []
    for block in forms.values():
        regroup(block)
        under_label_headings(block, [])
        head_trailing_fields(block, 1)
        faults += check_printed_labels(block)
    if faults:
        sys.exit("gen_print_template.py: " + "\ngen_print_template.py: ".join(faults))
    return forms


# Labels name a field's group before its own name ("Grundstücke und grundstücksgleiche Rechte: Grund und Boden:
# Zugänge"). Under a heading that says the group a field prints only the rest of its label: the parts a block's
# headings say already are left out, and the parts that several fields in a row share (a repeated row's alone
# is enough) become headings of their own.

def heading_of(block):
    return block.heading if block.heading is not None else block_heading(block.path, block.name)


def says(heading, part):
    """A heading says a part of a label when it is the part or begins with it ("Mitwirkung bei der Anfertigung")."""
    return heading == part or heading.startswith(part + " ")


def after_headings(parts, headings):
    """A label's parts without those that the last of the headings above it say already."""
    for k in range(min(len(headings), len(parts) - 1), 0, -1):
        if all(says(h, p) for h, p in zip(headings[-k:], parts[:k])):
            return parts[k:]
    return parts


def shared_parts(kind, item):
    """The parts before their own names that the labels of an item's fields share."""
    heads = [f["parts"][:-1] for f in (item if kind == "mzi" else [item])]
    shared = []
    while all(len(h) > len(shared) for h in heads) and len({h[len(shared)] for h in heads}) == 1:
        shared.append(heads[0][len(shared)])
    return shared


def under_label_headings(block, headings):
    """Sets each field's printed label ("feldtext"), and makes blocks of the parts that neighbours' labels share."""
    for kind, item in block.items:
        for f in (item if kind == "mzi" else [item] if kind == "feld" else []):
            f["parts"] = after_headings(label(f).split(": "), headings)
    out, at = [], 0
    items = block.items
    while at < len(items):
        kind, item = items[at]
        first = shared_parts(kind, item)[:1] if kind != "block" else []
        end = at + 1
        while first and end < len(items) and items[end][0] != "block" and shared_parts(*items[end])[:1] == first:
            end += 1
        # A repeated row's group holds its form line's sums: the single fields of the line that follow its rows.
        if first and kind == "mzi":
            while end < len(items) and items[end][0] == "feld" and items[end][1]["zeile"] == item[0]["zeile"]:
                end += 1
        # A repeated row is headed by its group even alone; other fields share a heading when two do.
        if first and (end - at > 1 or kind == "mzi"):
            name = re.sub(r"\W+", "_", first[0]).strip("_")
            group = Block(block.path + "#" + name, name, first[0])
            group.items = items[at:end]
            out.append(("block", group))
        else:
            out += items[at:end]
        at = end
    block.items = out
    for kind, item in block.items:
        if kind == "block":
            under_label_headings(item, headings + [heading_of(item)])
        else:
            for f in (item if kind == "mzi" else [item]):
                f["feldtext"] = ": ".join(f["parts"])


# A heading opens a group and nothing closes it: a reader takes a field to belong to the headings last printed
# above it, a heading closing those of its own level and below. The fields a group holds after one of its
# sub-groups (its sums and totals) would print under the sub-group's heading; they go to a block of their own,
# headed as the return to their group: its headings in the style of a page that goes on with it ("Ermittlung des
# Gewinns (Fortsetzung)"), which closes the sub-group and reads as no new section of the same name.

# The heading layout of a block that returns to its group after a sub-group.
REOPENED_HEADING = "blockFortsetzung_ueberschrift"

def style_level(block, level):
    """The level of the heading style a block at a nesting level prints its heading in."""
    return level - 1 if block.trailing else level


def head_trailing_fields(block, level):
    """Gives each run of a block's fields that follows one of its sub-groups a block of its own, headed as the
    block is."""
    out, after_group, run = [], False, []

    def close_run():
        if not run:
            return
        if level == 1:
            sys.exit(f"gen_print_template.py: {run[0][1]['pfad'] if run[0][0] == 'feld' else run[0][1][0]['pfad']} "
                     f"follows a section of the form {block.name} at the form's level; give it a section of its own")
        own = Block(block.path + "#" + str(len(out)), block.name, heading_of(block))
        own.trailing = True
        own.items = list(run)
        out.append(("block", own))
        run.clear()

    for kind, item in block.items:
        if kind == "block":
            close_run()
            out.append((kind, item))
            after_group = True
        elif after_group:
            run.append((kind, item))
        else:
            out.append((kind, item))
    close_run()
    block.items = out
    for kind, item in block.items:
        if kind == "block" and not item.trailing:
            head_trailing_fields(item, level + 1)


def chain_after(chain, block, level):
    """The headings a reader sees after a block's heading: those above its style's level, then its own."""
    style = style_level(block, level)
    return tuple(h for h in chain if h[0] < style) + ((style, heading_of(block)),)


def visible_chains(form):
    """Each field's headings as a reader sees them in the print where every field is given (the form's heading
    first), beside the headings of its own blocks: (field, seen, own) in print order."""
    out = []
    seen = [()]

    def walk(block, own, level):
        own = chain_after(own, block, level)
        seen[0] = chain_after(seen[0], block, level)
        for kind, item in block.items:
            if kind == "block":
                walk(item, own, level + 1)
                continue
            for f in (item if kind == "mzi" else [item]):
                out.append((f, seen[0], own))

    walk(form, (), 1)
    return out


def check_printed_labels(form):
    """The fields of a form that print under the headings of another group, and those that two of a form print
    alike under the same headings, as a reader sees them."""
    seen, faults = {}, []
    for f, visible, own in visible_chains(form):
        names = tuple(h for _, h in visible)
        if visible != own:
            faults.append(f"{f['pfad']} prints under {' › '.join(names)!r}, not under the headings of its group "
                          f"{' › '.join(h for _, h in own)!r}")
        key = (names, f["feldtext"])
        if key in seen:
            faults.append(f"{seen[key]} and {f['pfad']} print as {' › '.join(names + (f['feldtext'],))!r}")
        seen.setdefault(key, f["pfad"])
    return faults


def chain_text(chain):
    """What the top of a page that continues a group says: its headings below the form's."""
    return " › ".join(h for level, h in chain if level > 1)


class Writer:
    def __init__(self):
        self.lines, self.uid = [], 0

    def emit(self, depth, text):
        self.lines.append("  " * depth + text)

    def feld(self, depth, f):
        attrs = [("id", f["pfad"]), ("vorlageRef", column_layout(f)), ("zeilennummer", f["zeile"])]
        if f["kind"] == "Enumeration":
            attrs.append(("oberflaechenwertDrucken", "ja"))
        if f["kind"] in ("Ja", "JaNein"):
            attrs.append(("jaWert", f["values"][0]))
        text = " ".join(f"{k}={quoteattr(v)}" for k, v in attrs)
        self.emit(depth, f"<feld {text}>")
        self.emit(depth + 1, f'<textvariable varname="feldtext">{escape(f["feldtext"])}</textvariable>')
        self.emit(depth, "</feld>")

    def block(self, depth, block, level, heading, chain, running_header=None):
        self.uid += 1
        style = style_level(block, level)
        chain = chain_after(chain, block, level)
        layout = REOPENED_HEADING if block.trailing else f"blockEbene_{style}_ueberschrift"
        # A block's single fields stay together: each run of them moves to the next page whole where it fits one.
        together = ' zusammenhalten="ja"' if any(kind == "feld" for kind, _ in block.items) else ""
        self.emit(depth, f"<block name={quoteattr(block.name)} uid=\"{self.uid}\" vorlageRef=\"blockEbene_{level}\""
                         f"{together}>")
        self.emit(depth + 1, f'<statischerinhalt vorlageRef="{layout}">')
        self.emit(depth + 2, f'<textvariable varname="block.text">{escape(heading)}</textvariable>')
        if style > 1:
            self.emit(depth + 2, f'<textvariable varname="block.kette">{escape(chain_text(chain))}</textvariable>')
        if running_header is not None:
            self.emit(depth + 2, f'<textvariable varname="vordruck.kopfzeile">{escape(running_header)}</textvariable>')
        self.emit(depth + 1, "</statischerinhalt>")
        for kind, item in block.items:
            if kind == "feld":
                self.feld(depth + 1, item)
            elif kind == "mzi":
                self.emit(depth + 1, f'<mzi max="{item[0]["max"]}" felderanzahl="{len(item)}" vorlageRef="neuerMzi">')
                for f in item:
                    self.feld(depth + 2, f)
                self.emit(depth + 1, "</mzi>")
            else:
                self.block(depth + 1, item, level + 1, heading_of(item), chain)
        self.emit(depth, "</block>")

    def form(self, depth, name, block):
        self.emit(depth, f'<vordruck name="{name}" vorlageRef="neuerVordruck">')
        if block is not None:
            self.block(depth + 1, block, 1, FORM_HEADINGS.get(name, name), (), RUNNING_HEADERS.get(name, name))
        self.emit(depth, "</vordruck>")


def laufdaten(fields):
    forms = build_forms(fields)
    w = Writer()
    w.emit(1, "<laufdaten>")
    for name in FORM_ORDER:
        block = forms.get(name)
        if name == "Vorsatzdat":
            w.emit(2, '<vordruck name="Vorsatzdat" vorlageRef="neuerVordruck"/>')
            continue
        if name in SUB_AREA_FORMS:
            w.emit(2, '<untersachbereich vorlageRef="neuerUntersachbereich">')
            w.form(3, name, block)
            w.emit(2, "</untersachbereich>")
        else:
            w.form(2, name, block)
    w.emit(2, '<vorlagentrigger name="EndeDesAusdrucksZeile" vorlageRef="Ende_des_Ausdrucks"/>')
    w.emit(1, "</laufdaten>")
    return w.lines


# Column layouts of the fields. Positions are millimetres within the flowing
# area (175 wide): receipt mark, form line, label, Kennzahl, value.
def text(inhalt, x, w, size="8.5", **extra):
    attrs = {"inhalt": inhalt, "xpos": x, "breite": w, "fontgroesse": size}
    attrs.update(extra)
    return "<HaruDruckText " + " ".join(f"{k}={quoteattr(str(v))}" for k, v in attrs.items()) + "/>"


def row(items, **attrs):
    head = "<HaruDruckZeile" + "".join(f" {k}={quoteattr(v)}" for k, v in attrs.items()) + ">"
    return [head] + ["  " + i for i in items] + ["</HaruDruckZeile>"]


def field_start(y="0"):
    return [text("feld.dusomarkierung", 0, 4, "7", ypos=y), text("zeilennummer", 4, 10, "8", ausrichtung="rechts", ypos=y)]


def sb_row(with_usb):
    content = "Sachbereich ${feld.sb} (Schlüssel ${feld.sbkey})"
    if with_usb:
        content += ", Beteiligte(r) ${feld.untersachbereich}"
    return row([text(content, 15, 160, "6.5", farbe="#606060")], platzDavor="1", zusammenMit="ja")


def kz_value_row(value_align):
    # The value box is framed; the texts beside it stand on the line of its text: the label, the Kennzahl and,
    # small beside it, the value as the Kennzahl gives it.
    items = field_start("0.3") + [
        text("feldtext", 15, 97, textumbruch="ja", ypos="0.3"),
        text("feld.kz", 112.5, 4.5, "6", farbe="#606060", ypos="1.15"),
        text("feld.kzwert", 117, 11, "5", ypos="1.48", farbe="#909090", zuBreit="weglassen"),
        text("feld.wert", 129, 46, "9", ausrichtung=value_align, rahmen="ja", rand="0.3", textumbruch="ja"),
    ]
    return row(items, platzDavor="${haru.platzDavor}")


def conditional(layout_id, alternatives):
    """A conditional layout of (condition, body) alternatives, or (condition, body, attributes of the alternative)."""
    lines = [f'<bedingtevorlage id="{layout_id}">', "  <alternativen>"]
    for condition, body, *extra in alternatives:
        attrs = "".join(f" {k}={quoteattr(v)}" for k, v in (extra[0] if extra else {}).items())
        lines += [f"    <alternative{attrs}>", "      " + condition]
        if body:
            lines.append("      <vorlage>")
            lines += ["        " + b for b in body]
            lines.append("      </vorlage>")
        else:
            lines.append("      <vorlage/>")
        lines.append("    </alternative>")
    return lines + ["  </alternativen>", "</bedingtevorlage>"]


def cond(klasse, **params):
    return "<bedingung " + " ".join(f"{k}={quoteattr(v)}" for k, v in [("auswerten", klasse)] + list(params.items())) + "/>"


def column_layouts():
    lines = []
    for layout_id, align in (("spaltenformat_5_7", "rechts"), ("spaltenformat_5_7_links", "links"),
                             ("spaltenformat_5_7_kz_links", "links")):
        lines += conditional(layout_id, [
            (cond("Bedingung_hatUSB_hatMZI_1_istSachbereichswechsel"), sb_row(True) + kz_value_row(align)),
            (cond("Bedingung_hatUSB"), kz_value_row(align)),
            (cond("Bedingung_hatMZI_1_istSachbereichswechsel"), sb_row(False) + kz_value_row(align)),
            (cond("Bedingung_istWahr"), kz_value_row(align)),
        ])

    def three():
        # The value stands in the column of the values beside a Kennzahl.
        items = field_start() + [text("feldtext", 15, 100, textumbruch="ja"),
                                 text("feld.wert", 129, 46, "9", textumbruch="ja")]
        return row(items, platzDavor="${haru.platzDavor}")

    # A participant's fields print alike: the form's heading and the Sachbereich line name the participant.
    lines += conditional("spaltenformat_3", [(cond("Bedingung_hatUSB"), three()),
                                             (cond("Bedingung_istWahr"), three())])

    # A long text gets rows of its own below its label, across the body from the label's column to the right edge,
    # and so does any text that takes less room there than beside its label in the value column (the engine lays
    # out both, "auchWennNiedriger"; an engine that does not sets only the long texts across).
    long_value = (row(field_start() + [text("feldtext", 15, 100, textumbruch="ja")],
                      platzDavor="${haru.platzDavor}", zusammenMit="ja")
                  + row([text("feld.wert", 15, 160, "9", textumbruch="ja")], platzDavor="0.3", platzDanach="1"))
    lines += conditional("spaltenformat_3_links", [
        (cond("Bedingung_arithmetisch", wert1="${feld.wert.laenge}", operation="groesser",
              wert2=str(LONG_TEXT_LENGTH)), long_value, {"auchWennNiedriger": "ja"}),
        (cond("Bedingung_hatUSB"), three()),
        (cond("Bedingung_istWahr"), three()),
    ])
    return ["    " + l for l in lines]


def generate(labels_path, skeleton_path):
    fields = read_fields(labels_path)
    with open(skeleton_path, encoding="utf-8") as f:
        skeleton = f.read().replace("\r\n", "\n")
    text_out = skeleton.replace("@LAUFDATEN@", "\n".join(laufdaten(fields)))
    text_out = text_out.replace("@SPALTENFORMATE@", "\n".join(column_layouts()))
    return text_out.replace("\n", "\r\n").encode("utf-8")


def main(argv):
    args = argv[1:]
    if len(args) == 1:
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "comp", "ravozal2", "print", "template")
        args = [os.path.join(here, "felder.tsv"), os.path.join(here, "2016_77.xml.in"), args[0]]
    if len(args) != 3:
        sys.exit(__doc__)
    write_whole(args[2], generate(args[0], args[1]))


if __name__ == "__main__":
    main(sys.argv)
