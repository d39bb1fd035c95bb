#!/usr/bin/env python3
"""Compiles the plausibility rules of data type 77 into constant C++ tables.

Usage: gen_rules.py [OUTPUT] [--source DIR] [--fields FIELD_TABLE]

Reads rules-generated/source/: the rule families (*.rules), the run lists
(run-lists.txt), the literal sets (literal-sets.txt), the rules that the
run lists name but no family builds yet (not-built.txt) and the names of the
hand-written conditions (hooks.txt, optional); checks them against
the field table of the data type (rules-generated/tables/source/fields.tsv, or
the file given with --fields) and writes rules-generated/generated/RuleTables.cpp,
one RuleSet of the types in rules-runtime/rules/RuleTable.h. Any fault stops
the script with file:line and the reason; nothing is written then.

The notation
============

A rule reads like its description: its identity and frame on the first lines,
then its condition step by step, then its message.

    section /EUER/AnlEÜR801/AllgemeineAngaben

    rule Euer_600014 report 6000024
      step all(6000024)
      step str(6000024) not matches "[0-9]{5}"
      message "Die PLZ bei den Adressangaben zum Betrieb ist fünfstellig anzugeben."

stands for: "1. allPresent(S, [6000024]): the postcode is given. 2. postcode =
readString(S, 6000024); matchesPattern(12, postcode, "[0-9]{5}"). 3. Report on
6000024 with the message ...". The path is the section, "/" and the name.

Statements (each begins a line; a line that begins with no keyword continues
the statement before it; "#" starts a comment):

  section PATH                  path prefix of the rules that follow
  list NAME = REF, REF, @LIST   a named reference list of the file, used as @NAME
  template NAME(P, ...)         a rule body with parameters; the body follows
  table NAME | COL | ...        one rule per following line: RULE | cell | ...;
                                a column is a parameter of template NAME or one of
                                number, kind, report, shape, mapping, message;
                                the table ends at a blank line
  rule NAME [= TEMPLATE(ARG, ...)] [ATTRIBUTES]
                                a rule; its body follows

Rule body (also template body):

  number "600660"       rule number text; default: the six digits that end the name
  kind error | hint     Regelart 0 (default) or 1
  report FIELD          the reported field (normal and evaluation-error finding)
  shape SHAPE           single (default) | rows | participants(PART, ...) [checked]
                        | participant-rows(PART, ...); "checked" runs
                        checkUsbIndexFields first
  mapping on | off      instance-mapping flag; default on for participant shapes
  hook NAME             the condition is the hand-written function NAME, one
                        of those named in hooks.txt (one name a line; the
                        module's table of hand-written conditions,
                        rules-generated/HandWrittenConditions.cpp, holds them)
  step TEST [or TEST ...]   one common step; alternatives tried in order
  step TEST and TEST ...    shorthand for one step line per test
  group TEST [and TEST ...] one group of the OR that follows the common steps
  message "TEXT" ["TEXT" ...]  the message; adjacent texts are joined

Tests:

  all(REFS)  any(REFS)  none(REFS)  partly(REFS)    presence tests
  [let NAME = EXPR, ...:] EXPR OP EXPR              comparison, OP one of
                                                    > != < == >= <= ; the lets are
                                                    evaluated first, in order
  [let ...:] abs(EXPR - EXPR) > 10 | 5 | 2 | 1      tolerance codes 8 to 11
  REF in SET    REF not in SET                      literal-set tests
  EXPR matches "RE"    EXPR not matches "RE"        pattern tests (code 12 = not)
  exists(PART, OCC, INST)  missing(PART, OCC, INST) data-part tests; INST an
                                                    index or usb (the state's instance)
  condition("NAME", FIELD)                          application condition

Expressions (operands are evaluated left to right unless lets fix the order):

  num(REF) str(REF) date(REF) sum(REFS) digits(REF, FROM, TO)
  0  2050.00  -1  "O"        decimal literals; a text is a literal of a text comparison
  VZ  today  participants    assessment year, reference date, participant count
  year(E) month(E) day(E) round3(E, N) round4(E, N) max(E, ...) min(E, ...)
  E + E  E - E  E * E  E / E  (E)  NAME (a let)

References: F (the field at the occurrence 1, row 1), F[r] (the state's row),
F[n], F[1..99] (all rows), F@INST (instance selector; default -2, or -1 in the
participant shapes), F{INST, L1, L2} (every level written out, each an index
or a range A..B). REFS: references and @LISTs separated by commas.

Templates: a parameter stands for the argument's text wherever it occurs as a
name, and {P} inside a quoted text stands for the argument's text; a rule
made from a template takes attributes and a message, but no steps.

What the compiler checks
========================

Unique rule, template, list and set names; template arity and unused
parameters; every field (references, reported field, application-condition
field, placeholders) in the field table, with rows only for fields repeated
in 99 rows and the state's row only in the row shapes; well-formed "$...$"
placeholders; literal-set and list names; hook names against hooks.txt;
operand types and operator codes;
the run lists: the ten lists with their lengths, positions and sections, no
name twice, each built rule listed once, its kind that of its list and its
path in its section, every listed name either built or in not-built.txt.

Row keys
========

A rule over rows (shape rows or participant-rows) is checked at every state
(instance, occurrence, row) up to the run's row count, a rule over the
participants (shape participants) at every instance. The compiler gives it
keys K: for the rows, references F[r] (a fixed occurrence, the state's row,
the state's or a fixed instance); for the participants, references F of the
state's instance with a fixed occurrence and row. The run visits only the
states where some key holds a value, stored or rejected by the formal check
(RuleDef::rowKeys; the run's held rows, rules-runtime/eval/HeldRows.h).

Proof obligation: at every state where no identifier of K holds a value,
stored or rejected, the rule's condition is false and evaluating it raises
nothing; so leaving the state out changes neither the findings nor their
order (an evaluation error at a state ends the walk, and the states left out
raise none). It rests on what the presence tests answer for an identifier
that holds nothing: it is admissible and absent, so all() and any() are false
for it.

K is taken from the first step S of the common steps (or, when none has
keys, of every group, each group's keys then joined) such that every step
before S is a presence test (all, any, none, partly: no reads, no nodes, so
they raise nothing) and every alternative of S has keys:
  all(R)            the first key reference of R: all() is false where it
                    is absent;
  any(R), partly(R) all of R when every reference of R is a key reference:
                    with none of them stored, any() is false, and so is
                    partly().
Any other test has no keys; a rule without keys, or with a hook, visits
every row. K joins the keys of all alternatives (the step is false when each
of them is). rules-generated/tests/rule_row_keys_test.cpp checks the
obligation on every rule with keys, and the differential test
(rules-generated/tests/walk_equivalence_test.cpp) runs the rule cases and
generated declarations both ways.
"""

import os
import re
import sys

from whole_file import write_whole

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIR = os.path.join(ROOT, "rules-generated", "source")
FIELD_TABLE = os.path.join(ROOT, "rules-generated", "tables", "source", "fields.tsv")
DEFAULT_OUT = os.path.join(ROOT, "rules-generated", "generated", "RuleTables.cpp")

# The ten base lists in the order of the run units: (kind, unit, length).
EXPECTED_LISTS = (
    ("errors", "part-independent", 85),
    ("hints", "part-independent", 2),
    ("errors", "Vorsatzdat", 5),
    ("errors", "EUER", 95),
    ("hints", "EUER", 2),
    ("errors", "AVEUER", 259),
    ("errors", "SZE", 34),
    ("errors", "SE", 63),
    ("errors", "AVSE", 259),
    ("errors", "ER", 196),
)
DATA_PARTS = ("Vorsatzdat", "EUER", "AVEUER", "SZE", "SE", "AVSE", "ER")
MAX_LEVELS = 3  # kMaxFieldLevels of RuleTable.h

TOP_KEYWORDS = ("section", "list", "template", "table", "rule")
BODY_KEYWORDS = ("number", "kind", "report", "shape", "mapping", "hook", "step", "group", "message")
ATTRIBUTES = ("number", "kind", "report", "shape", "mapping", "message")
PRESENCE = {"all": "AllPresent", "any": "AnyPresent", "none": "NonePresent", "partly": "PartlyPresent"}
OPERATORS = {">": 0, "!=": 1, "<": 2, "==": 3, ">=": 4, "<=": 5}
TOLERANCES = {"10": 8, "5": 9, "2": 10, "1": 11}
NOT_MATCHES = 12
MATCHES = 3
EXPR_KEYWORDS = ("VZ", "today", "participants")


class SourceError(Exception):
    pass


class Loc:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def __str__(self):
        path = os.path.abspath(self.path)
        shown = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
        return f"{shown}:{self.line}"

    @property
    def file(self):
        return os.path.basename(self.path)


def fail(loc, message):
    raise SourceError(f"{loc}: {message}")


# ---------------------------------------------------------------- tokens

TOKEN_RE = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>\#.*)
  | (?P<str>"(?:[^"\\]|\\.)*")
  | (?P<num>\d+(?:\.\d+)?)
  | (?P<id>[A-Za-z_][A-Za-z0-9_]*(?:-[A-Za-z][A-Za-z0-9_]*)*)
  | (?P<op>\.\.|>=|<=|!=|==|[-+*/()\[\]{},:=@<>|])
""", re.X)


class Tok:
    def __init__(self, kind, value, loc):
        self.kind, self.value, self.loc = kind, value, loc

    def is_(self, kind, value=None):
        return self.kind == kind and (value is None or self.value == value)

    def text(self):
        return '"' + self.value.replace("\\", "\\\\").replace('"', '\\"') + '"' if self.kind == "str" else self.value

    def __repr__(self):
        return f"{self.kind}:{self.value}"


def unescape(raw, loc):
    out, i = [], 1
    while i < len(raw) - 1:
        c = raw[i]
        if c == "\\":
            n = raw[i + 1]
            if n not in '"\\':
                fail(loc, f"unknown escape \\{n} in a text (only \\\" and \\\\)")
            out.append(n)
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokenize(text, loc):
    toks, pos = [], 0
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            fail(loc, f"unexpected character {text[pos]!r}")
        pos = m.end()
        kind = m.lastgroup
        if kind in ("space", "comment"):
            continue
        value = m.group(kind)
        if kind == "str":
            value = unescape(value, loc)
        toks.append(Tok(kind, value, loc))
    return toks


def strip_comment(line):
    """The line without a comment that starts outside a quoted text."""
    in_str, i = False, 0
    while i < len(line):
        c = line[i]
        if in_str and c == "\\":
            i += 2
            continue
        if c == '"':
            in_str = not in_str
        elif c == "#" and not in_str:
            return line[:i]
        i += 1
    return line


class Stream:
    def __init__(self, toks, loc):
        self.toks, self.pos, self.loc = toks, 0, loc

    def peek(self, k=0):
        i = self.pos + k
        return self.toks[i] if i < len(self.toks) else None

    def at(self, kind, value=None, k=0):
        t = self.peek(k)
        return t is not None and t.is_(kind, value)

    def next(self, what="more"):
        t = self.peek()
        if t is None:
            fail(self.loc, f"expected {what} at the end of the line")
        self.pos += 1
        return t

    def expect(self, kind, value=None, what=None):
        t = self.next(what or repr(value or kind))
        if not t.is_(kind, value):
            fail(t.loc, f"expected {what or (value or kind)!s}, found {t.value!r}")
        return t

    def accept(self, kind, value=None):
        if self.at(kind, value):
            return self.next()
        return None

    def done(self):
        return self.pos >= len(self.toks)

    def expect_end(self):
        if not self.done():
            t = self.peek()
            fail(t.loc, f"unexpected {t.value!r}")


# ---------------------------------------------------------------- field table

class FieldInfo:
    def __init__(self, path, max_row):
        self.path, self.max_row = path, max_row


def read_field_table(path):
    """Field name -> FieldInfo(path, max_row) from a field table file.

    The file holds one field a line, tab-separated: container path, field name,
    format label, maximum row (1 or 99), further columns. '#' lines and blank
    lines are skipped. A line "!mirror TARGET SOURCE OLD NEW" stands for a copy
    of every field of the container SOURCE read so far in the container TARGET,
    each name with the prefix NEW in place of OLD.
    """
    fields, order = {}, []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            loc = Loc(path, n)
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("!"):
                parts = line.split()
                if parts[0] != "!mirror" or len(parts) != 5:
                    fail(loc, "a rule line is '!mirror TARGET SOURCE OLD NEW'")
                _, target, source, old, new = parts
                copied = [(c, nm, mr) for c, nm, mr in order if c == source]
                if not copied:
                    fail(loc, f"no fields in container {source}")
                for _, nm, mr in copied:
                    if not nm.startswith(old):
                        fail(loc, f"field {nm} does not begin with {old}")
                    add_field(fields, order, loc, target, new + nm[len(old):], mr)
                continue
            cols = line.split("\t")
            if len(cols) < 4:
                fail(loc, "a field line has at least the columns container, name, format and max_row")
            if cols[3] not in ("1", "99"):
                fail(loc, f"maximum row {cols[3]!r} is neither 1 nor 99")
            add_field(fields, order, loc, cols[0], cols[1], int(cols[3]))
    return fields


def add_field(fields, order, loc, container, name, max_row):
    if name in fields:
        fail(loc, f"field {name} twice")
    fields[name] = FieldInfo(container + "/" + name, max_row)
    order.append((container, name, max_row))


# ---------------------------------------------------------------- literal sets

def read_literal_sets(path):
    """Set name -> (list of texts, loc). 'NAME = "a" "b" OTHER' where OTHER
    stands for the texts of a set defined before."""
    sets, statements = {}, []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            loc = Loc(path, n)
            toks = tokenize(line, loc)
            if not toks:
                continue
            if len(toks) > 1 and toks[0].kind == "id" and toks[1].is_("op", "="):
                statements.append((loc, toks))
            elif statements:
                statements[-1][1].extend(toks)
            else:
                fail(loc, "a set begins with 'NAME ='")
    for loc, toks in statements:
        name = toks[0].value
        if name in sets:
            fail(loc, f"literal set {name} twice")
        values = []
        for t in toks[2:]:
            if t.kind == "str":
                values.append(t.value)
            elif t.kind == "id":
                if t.value not in sets:
                    fail(t.loc, f"unknown literal set {t.value}")
                values.extend(sets[t.value][0])
            else:
                fail(t.loc, f"unexpected {t.value!r} in a literal set")
        if not values:
            fail(loc, f"literal set {name} is empty")
        dup = sorted({v for v in values if values.count(v) > 1})
        if dup:
            fail(loc, f"literal set {name} holds {', '.join(dup)} twice")
        sets[name] = (values, loc)
    return sets


# ---------------------------------------------------------------- run lists

class RunList:
    def __init__(self, kind, unit, length, loc):
        self.kind, self.unit, self.length, self.loc = kind, unit, length, loc
        self.names, self.name_locs, self.sections = [], [], []


def parse_range(text, loc):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        fail(loc, f"a position range is N or N-M, not {text!r}")
    a = int(m.group(1))
    b = int(m.group(2) or a)
    if b < a:
        fail(loc, f"range {text} runs backwards")
    return a, b


def read_run_lists(path):
    lists, cur = [], None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            loc = Loc(path, n)
            line = strip_comment(raw).strip()
            if not line:
                continue
            words = line.split()
            if words[0] in ("errors", "hints"):
                if cur:
                    fail(loc, f"list {cur.kind} {cur.unit} has no 'end'")
                if len(words) != 3 or not words[2].isdigit():
                    fail(loc, "a list begins with 'errors|hints UNIT LENGTH'")
                cur = RunList(words[0], words[1], int(words[2]), loc)
            elif cur is None:
                fail(loc, "outside a list")
            elif words[0] == "end":
                finish_run_list(cur, loc)
                lists.append(cur)
                cur = None
            elif words[0] == "section":
                if len(words) != 3:
                    fail(loc, "a section line is 'section N-M PATH'")
                a, b = parse_range(words[1], loc)
                cur.sections.append((a, b, words[2], loc))
            else:
                m = re.fullmatch(r"(\S+):\s*(.*)", line)
                if not m:
                    fail(loc, "expected 'N-M: NAME, ...'")
                a, b = parse_range(m.group(1), loc)
                names = [x.strip() for x in m.group(2).split(",") if x.strip()]
                if a != len(cur.names) + 1:
                    fail(loc, f"positions continue at {len(cur.names) + 1}, not {a}")
                if b - a + 1 != len(names):
                    fail(loc, f"positions {a}-{b} need {b - a + 1} names, the line has {len(names)}")
                for nm in names:
                    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", nm):
                        fail(loc, f"{nm!r} is no rule name")
                    cur.names.append(nm)
                    cur.name_locs.append(loc)
    if cur:
        fail(cur.loc, f"list {cur.kind} {cur.unit} has no 'end'")
    return lists


def finish_run_list(rl, loc):
    if len(rl.names) != rl.length:
        fail(rl.loc, f"list {rl.kind} {rl.unit} holds {len(rl.names)} names, not {rl.length}")
    if rl.sections:
        pos = 1
        for a, b, _, sloc in rl.sections:
            if a != pos:
                fail(sloc, f"sections continue at position {pos}, not {a}")
            pos = b + 1
        if pos != rl.length + 1:
            fail(loc, f"the sections of list {rl.kind} {rl.unit} end at {pos - 1}, not {rl.length}")


def read_not_built(path):
    """Rule name -> (family title, loc), in file order."""
    out, family = {}, None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            loc = Loc(path, n)
            line = strip_comment(raw).strip()
            if not line:
                continue
            if line.startswith("family "):
                family = line[len("family "):].strip()
                continue
            if family is None:
                fail(loc, "names stand under a 'family TITLE' line")
            for nm in re.split(r"[\s,]+", line):
                if not nm:
                    continue
                if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", nm):
                    fail(loc, f"{nm!r} is no rule name")
                if nm in out:
                    fail(loc, f"{nm} is listed twice")
                out[nm] = (family, loc)
    return out


# ---------------------------------------------------------------- rule files

class Stmt:
    def __init__(self, keyword, toks, loc, raw=None):
        self.keyword, self.toks, self.loc, self.raw = keyword, toks, loc, raw


def read_statements(path):
    """The statements of a rule file; table rows come as Stmt('row', ...)."""
    stmts, in_table = [], False
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            loc = Loc(path, n)
            line = strip_comment(raw).rstrip()
            if not line.strip():
                in_table = False
                continue
            first = line.split()[0]
            if first == "section":
                stmts.append(Stmt("section", [], loc, line.strip()[len("section"):].strip()))
                in_table = False
                continue
            toks = tokenize(line, loc)
            if first in TOP_KEYWORDS or first in BODY_KEYWORDS:
                if first in TOP_KEYWORDS:
                    in_table = first == "table"
                elif in_table:
                    fail(loc, f"'{first}' inside a table; end the table with a blank line")
                stmts.append(Stmt(first, toks[1:], loc))
            elif in_table:
                stmts.append(Stmt("row", toks, loc))
            elif stmts and stmts[-1].keyword not in ("section", "row"):
                stmts[-1].toks.extend(toks)
            else:
                fail(loc, f"a line begins with a keyword ({', '.join(TOP_KEYWORDS + BODY_KEYWORDS)})")
    return stmts


class Template:
    def __init__(self, name, params, body, loc):
        self.name, self.params, self.body, self.loc = name, params, body, loc


class RuleDecl:
    """A rule before it is parsed: its own statements or a template call."""

    def __init__(self, name, loc, section, file_lists):
        self.name, self.loc, self.section, self.file_lists = name, loc, section, file_lists
        self.template, self.args = None, None  # template name and argument token lists
        self.stmts = []


def split_commas(toks, loc):
    """Token lists between top-level commas."""
    parts, cur, depth = [], [], 0
    for t in toks:
        if t.kind == "op" and t.value in "([{":
            depth += 1
        elif t.kind == "op" and t.value in ")]}":
            depth -= 1
        if depth == 0 and t.is_("op", ","):
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    parts.append(cur)
    if any(not p for p in parts):
        fail(loc, "empty argument")
    return parts


def split_bars(toks):
    parts, cur = [], []
    for t in toks:
        if t.is_("op", "|"):
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    parts.append(cur)
    return parts


def parse_call_head(toks, loc):
    """NAME ( ARG, ... ) REST -> name, args, rest."""
    s = Stream(toks, loc)
    name = s.expect("id", what="a template name").value
    s.expect("op", "(")
    depth, inner = 1, []
    while True:
        t = s.next("')'")
        if t.is_("op", "("):
            depth += 1
        elif t.is_("op", ")"):
            depth -= 1
            if depth == 0:
                break
        inner.append(t)
    return name, (split_commas(inner, loc) if inner else []), s.toks[s.pos:]


def read_rule_files(source_dir):
    files = sorted(f for f in os.listdir(source_dir) if f.endswith(".rules"))
    templates, decls, lists_by_file = {}, [], {}
    for fn in files:
        path = os.path.join(source_dir, fn)
        section, file_lists, current = None, {}, None
        lists_by_file[fn] = file_lists
        table = None
        for st in read_statements(path):
            kw = st.keyword
            if kw == "section":
                if not st.raw.startswith("/") or st.raw.endswith("/") or " " in st.raw:
                    fail(st.loc, f"a section is a path such as /EUER/AnlEÜR801/Sachbereich15, not {st.raw!r}")
                section, current, table = st.raw, None, None
            elif kw == "list":
                s = Stream(st.toks, st.loc)
                name = s.expect("id", what="a list name").value
                s.expect("op", "=")
                if name in file_lists:
                    fail(st.loc, f"list {name} twice in this file")
                file_lists[name] = (st.toks[s.pos:], st.loc)
                current, table = None, None
            elif kw == "template":
                name, params, rest = parse_call_head(st.toks, st.loc)
                pnames = []
                for p in params:
                    if len(p) != 1 or p[0].kind != "id":
                        fail(st.loc, "template parameters are names")
                    pnames.append(p[0].value)
                if len(set(pnames)) != len(pnames):
                    fail(st.loc, "a parameter twice")
                if rest:
                    fail(rest[0].loc, "the template body begins on the next line")
                if name in templates:
                    fail(st.loc, f"template {name} twice (also {templates[name].loc})")
                current = Template(name, pnames, [], st.loc)
                templates[name] = current
                table = None
            elif kw == "table":
                cells = split_bars(st.toks)
                if len(cells[0]) != 1 or cells[0][0].kind != "id":
                    fail(st.loc, "a table begins with 'table TEMPLATE | COLUMN | ...'")
                cols = []
                for c in cells[1:]:
                    if len(c) != 1 or c[0].kind != "id":
                        fail(st.loc, "a column is a parameter or attribute name")
                    cols.append(c[0].value)
                table = (cells[0][0].value, cols, st.loc, section, file_lists)
                current = None
            elif kw == "row":
                tname, cols, tloc, tsection, tlists = table
                cells = split_bars(st.toks)
                if len(cells) != len(cols) + 1:
                    fail(st.loc, f"the row has {len(cells)} cells, the table {len(cols) + 1}")
                if len(cells[0]) != 1 or cells[0][0].kind != "id":
                    fail(st.loc, "a row begins with the rule name")
                d = RuleDecl(cells[0][0].value, st.loc, tsection, tlists)
                d.template = tname
                d.table_cells = list(zip(cols, cells[1:]))
                decls.append(d)
            elif kw == "rule":
                s = Stream(st.toks, st.loc)
                name = s.expect("id", what="the rule name").value
                d = RuleDecl(name, st.loc, section, file_lists)
                rest = st.toks[s.pos:]
                if rest and rest[0].is_("op", "="):
                    d.template, d.args, rest = parse_call_head(rest[1:], st.loc)
                if rest:
                    d.stmts.append(Stmt("attributes", rest, st.loc))
                decls.append(d)
                current, table = d, None
            else:
                if current is None:
                    fail(st.loc, f"'{kw}' outside a rule or template")
                target = current.body if isinstance(current, Template) else current.stmts
                target.append(st)
    return templates, decls, lists_by_file


# ---------------------------------------------------------------- template expansion

def substitute(tokens, binding, loc):
    out = []
    for t in tokens:
        if t.kind == "id" and t.value in binding:
            out.extend(Tok(a.kind, a.value, loc) for a in binding[t.value])
        elif t.kind == "str":
            def repl(m):
                if m.group(1) in binding:
                    arg = binding[m.group(1)]
                    return arg[0].value if len(arg) == 1 and arg[0].kind == "str" else " ".join(a.value for a in arg)
                return m.group(0)
            out.append(Tok("str", re.sub(r"\{([A-Za-z_][A-Za-z0-9_-]*)\}", repl, t.value), loc))
        else:
            out.append(Tok(t.kind, t.value, loc))
    return out


def params_used(tpl):
    used = set()
    for st in tpl.body:
        for t in st.toks:
            if t.kind == "id" and t.value in tpl.params:
                used.add(t.value)
            elif t.kind == "str":
                used.update(p for p in tpl.params if "{" + p + "}" in t.value)
    return used


def expand(decl, templates):
    """The statements of a rule, with its template's body substituted first."""
    if decl.template is None:
        return decl.stmts
    tpl = templates.get(decl.template)
    if tpl is None:
        fail(decl.loc, f"unknown template {decl.template}")
    unused = [p for p in tpl.params if p not in params_used(tpl)]
    if unused:
        fail(tpl.loc, f"template {tpl.name} does not use its parameter {', '.join(unused)}")
    own = []
    if hasattr(decl, "table_cells"):
        args = {}
        for col, cell in decl.table_cells:
            if col in tpl.params:
                if not cell:
                    fail(decl.loc, f"empty cell for parameter {col}")
                args[col] = cell
            elif col in ATTRIBUTES:
                own.append(Stmt(col, cell, decl.loc))
            else:
                fail(decl.loc, f"column {col} is neither a parameter of {tpl.name} nor an attribute")
        missing = [p for p in tpl.params if p not in args]
        if missing:
            fail(decl.loc, f"template {tpl.name} needs {len(tpl.params)} arguments; missing {', '.join(missing)}")
        binding = args
    else:
        if len(decl.args) != len(tpl.params):
            fail(decl.loc, f"template {tpl.name} takes {len(tpl.params)} arguments "
                           f"({', '.join(tpl.params)}), not {len(decl.args)}")
        binding = dict(zip(tpl.params, decl.args))
        for st in decl.stmts:
            if st.keyword in ("step", "group", "hook"):
                fail(st.loc, f"a rule made from template {tpl.name} takes no '{st.keyword}' of its own")
        own = decl.stmts
    body = [Stmt(st.keyword, substitute(st.toks, binding, decl.loc), decl.loc) for st in tpl.body]
    for st in body:
        st.template = tpl
    return body + own


# ---------------------------------------------------------------- rule model

class Ref:
    def __init__(self, name, instance, levels, explicit_instance, loc):
        self.name, self.instance, self.levels, self.loc = name, instance, levels, loc
        self.explicit_instance = explicit_instance

    def key(self):
        return (self.name, self.instance, tuple(self.levels), True)

    def uses_state_row(self):
        return any(a == -1 for a, _ in self.levels[1:])


class Expr:
    def __init__(self, op, type_, loc, **kw):
        self.op, self.type, self.loc = op, type_, loc
        self.__dict__.update(kw)


class TestIR:
    def __init__(self, kind, loc, **kw):
        self.kind, self.loc = kind, loc
        self.lets = []  # (name, Expr)
        self.__dict__.update(kw)


class RuleIR:
    def __init__(self, decl):
        self.name, self.loc, self.section = decl.name, decl.loc, decl.section
        self.number = self.kind = self.report = self.message = self.hook = self.mapping = None
        self.shape, self.annexes, self.usb_check = "single", [], False
        self.steps, self.groups = [], []
        self.refs = []  # all Ref objects made while parsing


class RuleParser:
    """Parses the statements of one rule."""

    def __init__(self, rule, file_lists, sets):
        self.rule, self.file_lists, self.sets = rule, file_lists, sets

    # attributes
    def attribute(self, kw, s, loc):
        r = self.rule
        if kw == "number":
            t = s.expect("str", what="the rule number text")
            if not re.fullmatch(r"\d+", t.value):
                fail(t.loc, f"rule number {t.value!r} is not digits")
            r.number = t.value
        elif kw == "kind":
            t = s.expect("id", what="error or hint")
            if t.value not in ("error", "hint"):
                fail(t.loc, f"kind is error or hint, not {t.value}")
            r.kind = 0 if t.value == "error" else 1
        elif kw == "report":
            t = s.next("the reported field")
            if t.kind not in ("num", "id"):
                fail(t.loc, "report names a field")
            r.report = (t.value, t.loc)
        elif kw == "mapping":
            t = s.expect("id", what="on or off")
            if t.value not in ("on", "off"):
                fail(t.loc, f"mapping is on or off, not {t.value}")
            r.mapping = t.value == "on"
        elif kw == "shape":
            t = s.expect("id", what="a shape")
            if t.value in ("single", "rows"):
                r.shape, r.annexes = t.value, []
            elif t.value in ("participants", "participant-rows"):
                r.shape = t.value
                s.expect("op", "(")
                r.annexes = []
                while True:
                    p = s.expect("id", what="a data-part name")
                    if p.value not in DATA_PARTS:
                        fail(p.loc, f"unknown data part {p.value}")
                    r.annexes.append(p.value)
                    if not s.accept("op", ","):
                        break
                s.expect("op", ")")
                if s.accept("id", "checked"):
                    r.usb_check = True
            else:
                fail(t.loc, f"unknown shape {t.value} (single, rows, participants, participant-rows)")
        elif kw == "message":
            parts = []
            while s.at("str"):
                parts.append(s.next().value)
            if not parts:
                fail(loc, "message needs a quoted text")
            r.message = ("".join(parts), loc)
        else:
            fail(loc, f"{kw} is no attribute")

    def statement(self, st):
        s = Stream(st.toks, st.loc)
        try:
            if st.keyword == "attributes":
                while not s.done():
                    t = s.expect("id", what="an attribute")
                    if t.value not in ATTRIBUTES:
                        fail(t.loc, f"{t.value} is no attribute ({', '.join(ATTRIBUTES)})")
                    self.attribute(t.value, s, t.loc)
            elif st.keyword in ATTRIBUTES:
                self.attribute(st.keyword, s, st.loc)
                s.expect_end()
            elif st.keyword == "hook":
                self.rule.hook = s.expect("id", what="the hook name").value
                self.rule.hook_loc = st.loc
                s.expect_end()
            elif st.keyword == "step":
                if self.rule.groups:
                    fail(st.loc, "common steps stand before the groups")
                self.rule.steps.extend(self.step_line(s))
            elif st.keyword == "group":
                self.rule.groups.append(self.group_line(s))
            else:
                fail(st.loc, f"unexpected {st.keyword}")
        except SourceError as e:
            tpl = getattr(st, "template", None)
            if tpl is not None and f"(template {tpl.name}" not in str(e):
                raise SourceError(f"{e} (template {tpl.name} at {tpl.loc})") from None
            raise

    def step_line(self, s):
        first = self.test(s)
        if s.accept("id", "or"):
            alts = [first, self.test(s)]
            while s.accept("id", "or"):
                alts.append(self.test(s))
            if s.at("id", "and"):
                fail(s.peek().loc, "a step line joins its tests with 'or' or with 'and', not both; use group lines")
            s.expect_end()
            return [alts]
        steps = [[first]]
        while s.accept("id", "and"):
            steps.append([self.test(s)])
        if s.at("id", "or"):
            fail(s.peek().loc, "a step line joins its tests with 'or' or with 'and', not both; use group lines")
        s.expect_end()
        return steps

    def group_line(self, s):
        steps = [[self.test(s)]]
        while s.accept("id", "and"):
            steps.append([self.test(s)])
        if s.at("id", "or"):
            fail(s.peek().loc, "alternatives inside a group are not supported; write a group per alternative")
        s.expect_end()
        return steps

    # references
    def int_value(self, s):
        neg = s.accept("op", "-")
        t = s.expect("num", what="an integer")
        if "." in t.value:
            fail(t.loc, f"{t.value} is no integer")
        return -int(t.value) if neg else int(t.value)

    def level(self, s):
        a = self.int_value(s)
        if s.accept("op", ".."):
            return (a, self.int_value(s))
        return (a, a)

    def ref(self, s):
        t = s.next("a field")
        if t.kind not in ("num", "id"):
            fail(t.loc, f"expected a field, found {t.value!r}")
        instance, explicit, levels = None, False, [(1, 1), (1, 1)]
        if s.accept("op", "{"):
            instance = self.int_value(s)
            explicit = True
            levels = []
            while s.accept("op", ","):
                levels.append(self.level(s))
            s.expect("op", "}")
            if not levels or len(levels) > MAX_LEVELS:
                fail(t.loc, f"a reference has 1 to {MAX_LEVELS} levels after the instance")
        else:
            if s.accept("op", "@"):
                instance, explicit = self.int_value(s), True
            if s.accept("op", "["):
                if s.accept("id", "r"):
                    row = (-1, -1)
                else:
                    row = self.level(s)
                s.expect("op", "]")
                levels = [(1, 1), row]
        r = Ref(t.value, instance, levels, explicit, t.loc)
        self.rule.refs.append(r)
        return r

    def refs(self, s, seen=()):
        out = [self.ref_item(s, seen)]
        while s.accept("op", ","):
            out.extend(self.ref_item(s, seen))
        return [x for item in out for x in (item if isinstance(item, list) else [item])]

    def ref_item(self, s, seen=()):
        if s.accept("op", "@"):
            t = s.expect("id", what="a list name")
            if t.value in seen:
                fail(t.loc, f"list {t.value} contains itself")
            if t.value not in self.file_lists:
                fail(t.loc, f"unknown list @{t.value}")
            toks, loc = self.file_lists[t.value]
            inner = Stream(toks, loc)
            items = self.refs(inner, seen + (t.value,))
            inner.expect_end()
            return items
        return [self.ref(s)]

    # tests
    def test(self, s):
        t = s.peek()
        if t is None:
            fail(s.loc, "expected a test")
        if t.kind == "id" and t.value in PRESENCE and s.at("op", "(", 1):
            s.next()
            s.next()
            refs = self.refs(s)
            s.expect("op", ")")
            return TestIR(PRESENCE[t.value], t.loc, refs=refs)
        if t.kind == "id" and t.value in ("exists", "missing") and s.at("op", "(", 1):
            s.next()
            s.next()
            part = s.expect("id", what="a data-part name")
            if part.value not in DATA_PARTS:
                fail(part.loc, f"unknown data part {part.value}")
            s.expect("op", ",")
            occ = self.int_value(s)
            s.expect("op", ",")
            if s.accept("id", "usb"):
                inst, of_state = 0, True
            else:
                inst, of_state = self.int_value(s), False
            s.expect("op", ")")
            kind = "DataPartExists" if t.value == "exists" else "DataPartMissing"
            return TestIR(kind, t.loc, part=part.value, occurrence=occ, instance=inst, of_state=of_state)
        if t.kind == "id" and t.value == "condition" and s.at("op", "(", 1):
            s.next()
            s.next()
            name = s.expect("str", what="the condition name")
            s.expect("op", ",")
            fld = s.next("a field")
            if fld.kind not in ("num", "id"):
                fail(fld.loc, "expected a field")
            s.expect("op", ")")
            return TestIR("ApplicationCondition", t.loc, name=name.value, field=(fld.value, fld.loc))
        lets, env, used = [], {}, set()
        if s.accept("id", "let"):
            while True:
                n = s.expect("id", what="a name")
                if n.value in env or n.value in EXPR_KEYWORDS:
                    fail(n.loc, f"name {n.value} is taken")
                s.expect("op", "=")
                e = self.expr(s, env, used)
                lets.append((n.value, e, n.loc))
                env[n.value] = e
                if s.accept("op", ":"):
                    break
                s.expect("op", ",", what="',' or ':'")
        else:
            # a set test: REF [not] in SET
            save = s.pos
            nrefs = len(self.rule.refs)
            if t.kind in ("num", "id"):
                try:
                    r = self.ref(s)
                except SourceError:
                    r = None
                neg = r is not None and s.at("id", "not") and s.at("id", "in", 1)
                if r is not None and (neg or s.at("id", "in")):
                    if neg:
                        s.next()
                    s.next()
                    name = s.expect("id", what="a literal-set name")
                    if name.value not in self.sets:
                        fail(name.loc, f"unknown literal set {name.value}")
                    return TestIR("NotInSet" if neg else "InSet", t.loc, ref=r, set=name.value)
            s.pos = save
            del self.rule.refs[nrefs:]
        lhs = self.expr(s, env, used)
        test = None
        if s.at("id", "matches") or (s.at("id", "not") and s.at("id", "matches", 1)):
            code = NOT_MATCHES if s.accept("id", "not") else MATCHES
            s.next()
            pat = s.expect("str", what="a pattern")
            if lhs.type != "string":
                fail(lhs.loc, "a pattern test takes a text, such as str(F)")
            test = TestIR("MatchesPattern", t.loc, op=code, lhs=lhs, text=pat.value)
        else:
            opt = s.next("a comparison operator")
            if not (opt.kind == "op" and opt.value in OPERATORS):
                fail(opt.loc, f"expected a comparison operator, found {opt.value!r}")
            rhs = self.expr(s, env, used)
            test = self.comparison(lhs, opt, rhs)
        test.lets = lets
        for name, _, nloc in lets:
            if name not in used:
                fail(nloc, f"let {name} is not used")
        return test

    def comparison(self, lhs, opt, rhs):
        code = OPERATORS[opt.value]
        if lhs.op == "abs":
            if opt.value != ">" or rhs.op != "literal" or rhs.text not in TOLERANCES:
                fail(opt.loc, "a tolerance is written abs(A - B) > 10, 5, 2 or 1")
            return TestIR("CompareNumbers", opt.loc, op=TOLERANCES[rhs.text], lhs=lhs.a, rhs=lhs.b)
        if rhs.op == "abs":
            fail(rhs.loc, "abs() stands on the left of a tolerance comparison")
        types = (lhs.type, rhs.type)
        if types == ("number", "number"):
            return TestIR("CompareNumbers", opt.loc, op=code, lhs=lhs, rhs=rhs)
        if types == ("date", "date"):
            return TestIR("CompareDates", opt.loc, op=code, lhs=lhs, rhs=rhs)
        if types in (("string", "string"), ("string", "text")):
            if code not in (1, 3):
                fail(opt.loc, "texts compare only with == and !=")
            if types[1] == "text":
                return TestIR("CompareLiteral", opt.loc, op=code, lhs=lhs, text=rhs.text)
            return TestIR("CompareStrings", opt.loc, op=code, lhs=lhs, rhs=rhs)
        fail(opt.loc, f"cannot compare a {lhs.type} with a {rhs.type}")

    # expressions
    def expr(self, s, env, used=None):
        used = set() if used is None else used
        e = self.term(s, env, used)
        while s.at("op", "+") or s.at("op", "-"):
            op = s.next()
            r = self.term(s, env, used)
            e = self.arith(op, e, r)
        return e

    def term(self, s, env, used):
        e = self.factor(s, env, used)
        while s.at("op", "*") or s.at("op", "/"):
            op = s.next()
            r = self.factor(s, env, used)
            e = self.arith(op, e, r)
        return e

    def arith(self, op, a, b):
        for x in (a, b):
            if x.type != "number":
                fail(op.loc, f"arithmetic on a {x.type}")
        names = {"+": "Add", "-": "Subtract", "*": "Multiply", "/": "Divide"}
        return Expr(names[op.value], "number", op.loc, a=a, b=b)

    def factor(self, s, env, used):
        t = s.next("a value")
        if t.kind == "num":
            return Expr("literal", "number", t.loc, text=t.value)
        if t.is_("op", "-") and s.at("num"):
            n = s.next()
            return Expr("literal", "number", t.loc, text="-" + n.value)
        if t.kind == "str":
            return Expr("text", "text", t.loc, text=t.value)
        if t.is_("op", "("):
            e = self.expr(s, env, used)
            s.expect("op", ")")
            return e
        if t.kind != "id":
            fail(t.loc, f"unexpected {t.value!r}")
        if not s.at("op", "("):
            if t.value in env:
                used.add(t.value)
                return Expr("let", env[t.value].type, t.loc, name=t.value, target=env[t.value])
            if t.value == "VZ":
                return Expr("AssessmentYear", "number", t.loc)
            if t.value == "today":
                return Expr("CurrentDate", "date", t.loc)
            if t.value == "participants":
                return Expr("ParticipantCount", "number", t.loc)
            fail(t.loc, f"unknown name {t.value} (fields are read with num(), str() or date())")
        s.next()
        f = t.value
        if f in ("num", "str", "date"):
            r = self.ref(s)
            s.expect("op", ")")
            op, ty = {"num": ("ReadNumber", "number"), "str": ("ReadString", "string"),
                      "date": ("ReadDate", "date")}[f]
            return Expr(op, ty, t.loc, ref=r)
        if f == "sum":
            refs = self.refs(s)
            s.expect("op", ")")
            return Expr("SumOverRepetitions", "number", t.loc, refs=refs)
        if f == "digits":
            r = self.ref(s)
            s.expect("op", ",")
            a = self.int_value(s)
            s.expect("op", ",")
            b = self.int_value(s)
            s.expect("op", ")")
            return Expr("Digits", "number", t.loc, ref=r, first=a, end=b)
        if f in ("year", "month", "day"):
            a = self.expr(s, env, used)
            s.expect("op", ")")
            if a.type != "date":
                fail(t.loc, f"{f}() takes a date")
            return Expr({"year": "YearOf", "month": "MonthOf", "day": "DayOf"}[f], "number", t.loc, a=a)
        if f in ("round3", "round4"):
            a = self.expr(s, env, used)
            s.expect("op", ",")
            n = self.int_value(s)
            s.expect("op", ")")
            if a.type != "number":
                fail(t.loc, f"{f}() takes a number")
            return Expr("RoundUp" if f == "round3" else "RoundDown", "number", t.loc, a=a, places=n)
        if f in ("max", "min"):
            items = [self.expr(s, env, used)]
            while s.accept("op", ","):
                items.append(self.expr(s, env, used))
            s.expect("op", ")")
            for x in items:
                if x.type != "number":
                    fail(x.loc, f"{f}() takes numbers")
            return Expr("Max" if f == "max" else "Min", "number", t.loc, items=items)
        if f == "abs":
            a = self.expr(s, env, used)
            s.expect("op", ")")
            if a.op != "Subtract":
                fail(t.loc, "abs() holds a difference A - B")
            return Expr("abs", "tolerance", t.loc, a=a.a, b=a.b)
        fail(t.loc, f"unknown function {f}()")


PARTICIPANT_SHAPES = ("participants", "participant-rows")
ROW_SHAPES = ("rows", "participant-rows")
SHAPE_NAMES = {"single": "Single", "rows": "Rows", "participants": "Participants",
               "participant-rows": "ParticipantRows"}


def parse_rule(decl, templates, sets):
    rule = RuleIR(decl)
    parser = RuleParser(rule, decl.file_lists, sets)
    for st in expand(decl, templates):
        parser.statement(st)
    if decl.section is None:
        fail(decl.loc, f"rule {rule.name} stands before any section")
    rule.path = decl.section + "/" + rule.name
    if rule.number is None:
        m = re.search(r"_(\d{6})$", rule.name)
        if not m:
            fail(decl.loc, f"rule {rule.name} needs a number (its name does not end in six digits)")
        rule.number = m.group(1)
    if rule.kind is None:
        rule.kind = 0
    if rule.report is None:
        fail(decl.loc, f"rule {rule.name} has no reported field")
    if rule.message is None:
        fail(decl.loc, f"rule {rule.name} has no message")
    if rule.hook is not None:
        if rule.steps or rule.groups:
            fail(decl.loc, f"rule {rule.name} has a hook and steps")
    elif not rule.steps and not rule.groups:
        fail(decl.loc, f"rule {rule.name} has no condition")
    if rule.mapping is None:
        rule.mapping = rule.shape in PARTICIPANT_SHAPES
    default_instance = -1 if rule.shape in PARTICIPANT_SHAPES else -2
    for r in rule.refs:
        if r.instance is None:
            r.instance = default_instance
        if r.uses_state_row() and rule.shape not in ROW_SHAPES:
            fail(r.loc, f"{r.name}[r] takes the state's row; rule {rule.name} has no rows")
    for step in rule.steps + [st for g in rule.groups for st in g]:
        for t in step:
            check_single_refs(t)
    return rule


# ---------------------------------------------------------------- row keys

def is_row_key(ref):
    """F[r]: a fixed occurrence, the state's row, the state's or a fixed instance."""
    (a, b), row = ref.levels[0], ref.levels[-1]
    return len(ref.levels) == 2 and a == b and a >= 1 and row == (-1, -1) and (ref.instance in (-1, -2) or
                                                                             ref.instance >= 1)


def is_instance_key(ref):
    """F of the state's participant: the state's instance, a fixed occurrence and row."""
    (a, b), (c, d) = ref.levels[0], ref.levels[-1]
    return len(ref.levels) == 2 and ref.instance == -1 and a == b and a >= 1 and c == d and c >= 1


def test_row_keys(test, is_key):
    """The keys that decide a test: it is false wherever none of them holds a value."""
    if test.kind == "AllPresent":
        keys = [r for r in test.refs if is_key(r)]
        return keys[:1]
    if test.kind in ("AnyPresent", "PartlyPresent") and test.refs and all(is_key(r) for r in test.refs):
        return list(test.refs)
    return []


def is_presence_step(step):
    return all(t.kind in PRESENCE.values() and not t.lets for t in step)


def chain_row_keys(steps, is_key):
    """The keys of the first step of the chain that has keys for every alternative, when every step
    before it is a presence test; [] when there is none."""
    for step in steps:
        alternatives = [test_row_keys(t, is_key) for t in step]
        if alternatives and all(alternatives):
            return [r for keys in alternatives for r in keys]
        if not is_presence_step(step):
            return []
    return []


def row_keys(rule):
    """The keys of a rule over rows or participants (see "Row keys" in the header); [] when it walks
    every state."""
    if rule.hook is not None:
        return []
    if rule.shape in ROW_SHAPES:
        is_key = is_row_key
    elif rule.shape == "participants":
        is_key = is_instance_key
    else:
        return []
    keys = chain_row_keys(rule.steps, is_key)
    if not keys and rule.groups and all(is_presence_step(st) for st in rule.steps):
        per_group = [chain_row_keys(g, is_key) for g in rule.groups]
        if all(per_group):
            keys = [r for g in per_group for r in g]
    unique = {}
    for r in keys:
        unique.setdefault(r.key(), r)
    return list(unique.values())


def check_single_refs(test):
    singles = []
    if test.kind in ("InSet", "NotInSet"):
        singles.append(test.ref)

    def walk(e):
        if e is None or not isinstance(e, Expr):
            return
        if e.op in ("ReadNumber", "ReadString", "ReadDate", "Digits"):
            singles.append(e.ref)
        for k in ("a", "b"):
            walk(getattr(e, k, None))
        for x in getattr(e, "items", []):
            walk(x)

    for _, e, _ in test.lets:
        walk(e)
    walk(getattr(test, "lhs", None))
    walk(getattr(test, "rhs", None))
    for r in singles:
        if any(a != b for a, b in r.levels):
            fail(r.loc, f"{r.name} with a range of rows can only be tested for presence or summed")


# ---------------------------------------------------------------- checks

PLACEHOLDER = re.compile(r"([A-Za-z0-9_]+)@(-?\d+)@(-?\d+)@(-?\d+)")


def check_fields(rule, fields):
    def known(name, loc):
        if name not in fields:
            fail(loc, f"field {name} is not in the field table")
        return fields[name]

    for r in rule.refs:
        info = known(r.name, r.loc)
        if info.max_row == 1 and any(a != b or a == -1 for a, b in r.levels[1:]):
            fail(r.loc, f"field {r.name} has a single row; it takes no row range and no [r]")
    known(*rule.report)
    for step in rule.steps + [st for g in rule.groups for st in g]:
        for t in step:
            if t.kind == "ApplicationCondition":
                known(*t.field)
    text, loc = rule.message
    for name in placeholders(text, loc):
        known(name, loc)


def placeholders(text, loc):
    pieces = text.split("$")
    if len(pieces) % 2 == 0:
        fail(loc, "the message has an odd number of '$'")
    names = []
    for p in pieces[1::2]:
        if p == "":
            continue  # "$$" stands for one "$"
        m = PLACEHOLDER.fullmatch(p)
        if not m:
            fail(loc, f"placeholder ${p}$ is not FIELD@INSTANCE@INDEX@INDEX")
        names.append(m.group(1))
    return names


def check_run_lists(lists, rules, not_built, expected):
    got = [(rl.kind, rl.unit, rl.length) for rl in lists]
    for i, exp in enumerate(expected):
        if i >= len(lists):
            fail(lists[-1].loc if lists else "run-lists.txt", f"list {exp[0]} {exp[1]} is missing")
        if got[i] != exp:
            fail(lists[i].loc, f"expected list {exp[0]} {exp[1]} of {exp[2]} rules here, "
                               f"found {got[i][0]} {got[i][1]} of {got[i][2]}")
    if len(lists) > len(expected):
        fail(lists[len(expected)].loc, "one list too many")
    by_name = {r.name: r for r in rules}
    seen = {}
    for rl in lists:
        kind = 0 if rl.kind == "errors" else 1
        for pos, (nm, loc) in enumerate(zip(rl.names, rl.name_locs), 1):
            if nm in seen:
                fail(loc, f"{nm} stands in list {rl.kind} {rl.unit} and in {seen[nm]}")
            seen[nm] = f"{rl.kind} {rl.unit}"
            r = by_name.get(nm)
            if r is None:
                if nm not in not_built:
                    fail(loc, f"{nm} is neither built nor in not-built.txt")
                continue
            if nm in not_built:
                fail(not_built[nm][1], f"{nm} is built; remove it from not-built.txt")
            if r.kind != kind:
                fail(r.loc, f"{nm} is a {'hint' if r.kind else 'error'} rule but stands in list {rl.kind} {rl.unit}")
            for a, b, section, _ in rl.sections:
                if a <= pos <= b and not r.path.startswith(section + "/"):
                    fail(r.loc, f"{nm} stands at position {pos} of list {rl.kind} {rl.unit}, "
                                f"in section {section}, but its path is {r.path}")
    for r in rules:
        if r.name not in seen:
            fail(r.loc, f"rule {r.name} stands in no run list")
    for nm, (_, loc) in not_built.items():
        if nm not in seen:
            fail(loc, f"{nm} stands in no run list")


# ---------------------------------------------------------------- tables

class Tables:
    def __init__(self):
        self.refs, self.ref_lists, self.ref_list_items = [], [], []
        self.nodes, self.expr_lists, self.expr_list_items = [], [], []
        self.tests, self.steps, self.groups = [], [], []
        self.annex_names, self.hooks = [], []
        self.row_key_items = []


def lower_rule(rule, t, set_index):
    ref_index, list_rows = {}, []
    first_ref = len(t.refs)

    def ref_row(r):
        k = r.key()
        if k not in ref_index:
            ref_index[k] = len(t.refs)
            t.refs.append((r, rule))
        return ref_index[k]

    # References are built in the order of first use; lists after them.
    def collect(test):
        order = []
        if test.kind in PRESENCE.values():
            order.extend(test.refs)
        if test.kind in ("InSet", "NotInSet"):
            order.append(test.ref)

        def walk(e):
            if not isinstance(e, Expr) or e.op == "let":
                return
            for k in ("a", "b"):
                walk(getattr(e, k, None))
            for x in getattr(e, "items", []):
                walk(x)
            if hasattr(e, "ref"):
                order.append(e.ref)
            order.extend(getattr(e, "refs", []))

        for _, e, _ in test.lets:
            walk(e)
        walk(getattr(test, "lhs", None))
        walk(getattr(test, "rhs", None))
        return order

    all_tests = [x for st in rule.steps for x in st] + [x for g in rule.groups for st in g for x in st]
    for test in all_tests:
        for r in collect(test):
            ref_row(r)
    refs_span = (first_ref, len(t.refs) - first_ref)
    first_list = len(t.ref_lists)

    def make_list(refs):
        idx = len(t.ref_lists)
        t.ref_lists.append((len(t.ref_list_items), len(refs)))
        t.ref_list_items.extend(ref_index[r.key()] for r in refs)
        return idx

    def lower_expr(e, done):
        if e.op == "let":
            return done[id(e.target)]
        if id(e) in done:
            return done[id(e)]
        row = {"op": e.op}
        if e.op in ("YearOf", "MonthOf", "DayOf", "RoundUp", "RoundDown"):
            row["a"] = lower_expr(e.a, done)
            if e.op.startswith("Round"):
                row["places"] = e.places
        elif e.op in ("Add", "Subtract", "Multiply", "Divide"):
            row["a"] = lower_expr(e.a, done)
            row["b"] = lower_expr(e.b, done)
        elif e.op in ("Max", "Min"):
            items = [lower_expr(x, done) for x in e.items]
            row["list"] = len(t.expr_lists)
            t.expr_lists.append((len(t.expr_list_items), len(items)))
            t.expr_list_items.extend(items)
        elif e.op in ("ReadNumber", "ReadString", "ReadDate"):
            row["ref"] = ref_index[e.ref.key()]
        elif e.op == "Digits":
            row["ref"] = ref_index[e.ref.key()]
            row["from"], row["to"] = e.first, e.end
        elif e.op == "SumOverRepetitions":
            row["list"] = make_list(e.refs)
        elif e.op == "literal":
            row["op"], row["text"] = "Literal", e.text
        idx = len(t.nodes)
        t.nodes.append(row)
        done[id(e)] = idx
        return idx

    def lower_test(test):
        row = {"kind": test.kind, "loc": test.loc}
        first_node = len(t.nodes)
        done = {}
        if test.kind in PRESENCE.values():
            row["list"] = make_list(test.refs)
        for _, e, _ in test.lets:
            lower_expr(e, done)
        if getattr(test, "lhs", None) is not None:
            row["lhs"] = lower_expr(test.lhs, done)
        if getattr(test, "rhs", None) is not None:
            row["rhs"] = lower_expr(test.rhs, done)
        row["nodes"] = (first_node, len(t.nodes) - first_node)
        if hasattr(test, "op"):
            row["op"] = test.op
        if test.kind in ("InSet", "NotInSet"):
            row["ref"] = ref_index[test.ref.key()]
            row["set"] = set_index[test.set]
        if test.kind in ("CompareLiteral", "MatchesPattern"):
            row["text"] = test.text
        if test.kind in ("DataPartExists", "DataPartMissing"):
            row.update(text=test.part, occurrence=test.occurrence, instance=test.instance,
                       instanceOfState=test.of_state)
        if test.kind == "ApplicationCondition":
            row.update(text=test.name, field=test.field[0])
        t.tests.append(row)

    def lower_step(step):
        first = len(t.tests)
        for test in step:
            lower_test(test)
        t.steps.append((first, len(step)))

    first_step = len(t.steps)
    for st in rule.steps:
        lower_step(st)
    steps_span = (first_step, len(rule.steps))
    # Group steps follow the common steps; each group's steps are contiguous.
    group_rows = []
    for g in rule.groups:
        gs = len(t.steps)
        for st in g:
            lower_step(st)
        group_rows.append((gs, len(g)))
    first_group = len(t.groups)
    t.groups.extend(group_rows)
    lists_span = (first_list, len(t.ref_lists) - first_list)
    annex_first = len(t.annex_names)
    t.annex_names.extend(rule.annexes)
    keys = [ref_index[r.key()] for r in row_keys(rule)]
    keys_span = (len(t.row_key_items), len(keys))
    t.row_key_items.extend(keys)
    hook = 0
    if rule.hook:
        if rule.hook not in t.hooks:
            t.hooks.append(rule.hook)
        hook = t.hooks.index(rule.hook) + 1
    return {
        "rule": rule, "refs": refs_span, "lists": lists_span, "steps": steps_span,
        "groups": (first_group, len(group_rows)), "annexes": (annex_first, len(rule.annexes)), "hook": hook,
        "rowKeys": keys_span,
    }


# ---------------------------------------------------------------- C++ output

def cstr(text, indent=None, width=100):
    """A C++ string literal, split into adjacent literals at blanks when long."""
    def lit(s):
        return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if indent is None or len(text) <= width:
        return lit(text)
    parts, cur = [], ""
    for word in re.split(r"(?<= )", text):
        if cur and len(cur) + len(word) > width:
            parts.append(cur)
            cur = ""
        cur += word
    parts.append(cur)
    return ("\n" + " " * indent).join(lit(p) for p in parts)


def span(s):
    return "{%d, %d}" % (s if s[1] else (0, 0))


def cxx_bool(b):
    return "true" if b else "false"


def emit(rules, lowered, t, sets, set_order, lists, not_built):
    out = []
    w = out.append
    w("// Generated by scripts/gen_rules.py from the rule families, run lists, literal sets and")
    w("// not-built list in rules-generated/source/. Do not edit.")
    w("")
    w('#include "rules-generated/GeneratedRules.h"')
    w("")
    w("namespace ravo_77_2016 {")
    w("namespace {")
    w("")
    w("using namespace kavrelrules_54_0::rules;")
    w("")
    tables = {}

    def array(ctype, name, rows, count):
        if not count:
            tables[name] = "{nullptr, 0}"
            return
        w(f"constexpr {ctype} {name}[] = {{")
        for r in rows:
            w(r)
        w("};")
        w("")
        tables[name] = "{%s, %d}" % (name, count)

    def where(rule):
        return f"    // {rule.name} ({rule.loc.file}:{rule.loc.line})"

    # Field references.
    rows, last = [], None
    for r, rule in t.refs:
        if rule is not last:
            rows.append(where(rule))
            last = rule
        levels = ", ".join("{%d, %d}" % lv for lv in r.levels)
        rows.append(f"    {{{cstr(r.name)}, {r.instance}, {len(r.levels)}, {{{levels}}}, true}},")
    array("FieldRefSpec", "kRefs", rows, len(t.refs))
    array("Span", "kRefLists", [f"    {span(x)}," for x in t.ref_lists], len(t.ref_lists))
    array("uint32_t", "kRefListItems", wrap_numbers(t.ref_list_items), len(t.ref_list_items))
    node_rows = []
    for n in t.nodes:
        fields = [f".op = ExprOp::{n['op']}"]
        for k in ("a", "b", "ref", "list"):
            if k in n:
                fields.append(f".{k} = {n[k]}")
        if "text" in n:
            fields.append(f".text = {cstr(n['text'])}")
        for k in ("places", "from", "to"):
            if k in n:
                fields.append(f".{k} = {n[k]}")
        node_rows.append("    {" + ", ".join(fields) + "},")
    array("ExprNode", "kNodes", node_rows, len(node_rows))
    array("Span", "kExprLists", [f"    {span(x)}," for x in t.expr_lists], len(t.expr_lists))
    array("uint32_t", "kExprListItems", wrap_numbers(t.expr_list_items), len(t.expr_list_items))
    test_rows = []
    for x in t.tests:
        fields = [f".kind = TestKind::{x['kind']}"]
        if "op" in x:
            fields.append(f".op = {x['op']}")
        for k in ("list", "ref", "set"):
            if k in x:
                fields.append(f".{k} = {x[k]}")
        if x["nodes"][1]:
            fields.append(f".nodes = {span(x['nodes'])}")
        for k in ("lhs", "rhs"):
            if k in x:
                fields.append(f".{k} = {x[k]}")
        if "text" in x:
            fields.append(f".text = {cstr(x['text'])}")
        if "field" in x:
            fields.append(f".field = {cstr(x['field'])}")
        if "occurrence" in x:
            fields.append(f".occurrence = {x['occurrence']}")
            fields.append(f".instance = {x['instance']}")
            fields.append(f".instanceOfState = {cxx_bool(x['instanceOfState'])}")
        test_rows.append(f"    {{{', '.join(fields)}}},  // {x['loc'].file}:{x['loc'].line}")
    array("StepTest", "kTests", test_rows, len(test_rows))
    array("Step", "kSteps", [f"    {{{span(x)}}}," for x in t.steps], len(t.steps))
    array("Group", "kGroups", [f"    {{{span(x)}}}," for x in t.groups], len(t.groups))
    array("const char*", "kAnnexNames", [f"    {cstr(x)}," for x in t.annex_names], len(t.annex_names))
    set_rows, value_rows = [], []
    for name in set_order:
        values = sets[name][0]
        set_rows.append(f"    {{{cstr(name)}, {{{len(value_rows)}, {len(values)}}}}},")
        value_rows.extend(f"    {cstr(v)}," for v in values)
    array("const char*", "kSetValues", value_rows, len(value_rows))
    array("LiteralSet", "kLiteralSets", set_rows, len(set_rows))
    array("const char*", "kHooks", [f"    {cstr(x)}," for x in t.hooks], len(t.hooks))
    array("uint32_t", "kRowKeyItems", wrap_numbers(t.row_key_items), len(t.row_key_items))
    rule_rows = []
    for low in lowered:
        r = low["rule"]
        rule_rows.append(f"    // {r.loc.file}:{r.loc.line}")
        rule_rows.append(f"    {{.name = {cstr(r.name)},")
        rule_rows.append(f"     .number = {cstr(r.number)},")
        rule_rows.append(f"     .path = {cstr(r.path)},")
        rule_rows.append(f"     .kind = {r.kind},")
        rule_rows.append(f"     .instanceMapping = {cxx_bool(r.mapping)},")
        rule_rows.append(f"     .shape = Shape::{SHAPE_NAMES[r.shape]},")
        if r.annexes:
            rule_rows.append(f"     .annexes = {span(low['annexes'])},")
        if r.usb_check:
            rule_rows.append("     .usbCheck = true,")
        rule_rows.append(f"     .reportedField = {cstr(r.report[0])},")
        rule_rows.append(f"     .message = {cstr(r.message[0], indent=17)},")
        rule_rows.append(f"     .refs = {span(low['refs'])},")
        rule_rows.append(f"     .lists = {span(low['lists'])},")
        rule_rows.append(f"     .condition = {{.steps = {span(low['steps'])}, .groups = {span(low['groups'])}}},")
        if low["hook"]:
            rule_rows.append(f"     .hook = {low['hook']},")
        if low["rowKeys"][1]:
            rule_rows.append(f"     .rowKeys = {span(low['rowKeys'])},")
        rule_rows.append(f"     .sourceFile = {cstr(r.loc.file)},")
        rule_rows.append(f"     .sourceLine = {r.loc.line}}},")
    array("RuleDef", "kRules", rule_rows, len(lowered))
    index = {r.name: i for i, r in enumerate(rules)}
    entry_rows, list_rows = [], []
    for rl in lists:
        entry_rows.append(f"    // {rl.kind} {rl.unit} ({rl.loc.file}:{rl.loc.line})")
        first = sum(len(x.names) for x in lists[:lists.index(rl)])
        part = "nullptr" if rl.unit == "part-independent" else cstr(rl.unit)
        kind = 0 if rl.kind == "errors" else 1
        list_rows.append(f"    {{{part}, {kind}, {{{first}, {len(rl.names)}}}}},")
        for nm in rl.names:
            entry_rows.append(f"    {{{cstr(nm)}, {index.get(nm, -1)}}},")
    array("RunEntry", "kRunEntries", entry_rows, sum(len(x.names) for x in lists))
    array("RunList", "kRunLists", list_rows, len(list_rows))
    by_name = sorted(index.items(), key=lambda kv: kv[0].encode("utf-8"))
    array("RuleIndexEntry", "kByName", [f"    {{{cstr(nm)}, {i}}}," for nm, i in by_name], len(by_name))
    nb_rows = [f"    {{{cstr(nm)}, {cstr(fam)}}}," for nm, (fam, _) in not_built.items()]
    array("NotBuiltRule", "kNotBuilt", nb_rows, len(nb_rows))
    w("constexpr RuleSet kRuleSet{")
    for field, name in (("rules", "kRules"), ("refs", "kRefs"), ("refLists", "kRefLists"),
                        ("refListItems", "kRefListItems"), ("nodes", "kNodes"), ("exprLists", "kExprLists"),
                        ("exprListItems", "kExprListItems"), ("tests", "kTests"), ("steps", "kSteps"),
                        ("groups", "kGroups"), ("annexNames", "kAnnexNames"), ("literalSets", "kLiteralSets"),
                        ("setValues", "kSetValues"), ("runLists", "kRunLists"), ("runEntries", "kRunEntries"),
                        ("byName", "kByName"), ("notBuilt", "kNotBuilt"), ("hooks", "kHooks"),
                        ("rowKeyItems", "kRowKeyItems")):
        w(f"    .{field} = {tables[name]},")
    w("};")
    w("")
    w("}  // namespace")
    w("")
    w("const kavrelrules_54_0::rules::RuleSet& generatedRuleSet() { return kRuleSet; }")
    w("")
    w("}  // namespace ravo_77_2016")
    return "\n".join(out) + "\n"


def wrap_numbers(values, per_line=16):
    return ["    " + ", ".join(str(v) for v in values[i:i + per_line]) + ","
            for i in range(0, len(values), per_line)]


# ---------------------------------------------------------------- driver

def read_hooks(path):
    """The names of the hand-written conditions; none when the file is missing."""
    names = {}
    if not os.path.exists(path):
        return names
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            loc = Loc(path, n)
            line = strip_comment(raw).strip()
            if not line:
                continue
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", line):
                fail(loc, f"{line!r} is no hook name")
            if line in names:
                fail(loc, f"hook {line} twice")
            names[line] = loc
    return names


def compile_sources(source_dir, fields=None, expected_lists=EXPECTED_LISTS):
    """The C++ text of the rule tables; raises SourceError on any fault."""
    sets = read_literal_sets(os.path.join(source_dir, "literal-sets.txt"))
    hooks = read_hooks(os.path.join(source_dir, "hooks.txt"))
    lists = read_run_lists(os.path.join(source_dir, "run-lists.txt"))
    not_built = read_not_built(os.path.join(source_dir, "not-built.txt"))
    templates, decls, _ = read_rule_files(source_dir)
    rules, seen = [], {}
    for d in decls:
        if d.name in seen:
            fail(d.loc, f"rule {d.name} twice (also {seen[d.name]})")
        seen[d.name] = d.loc
        rules.append(parse_rule(d, templates, sets))
    for r in rules:
        if r.hook is not None and r.hook not in hooks:
            fail(r.hook_loc, f"unknown hand-written condition {r.hook} (not in hooks.txt)")
    if fields is not None:
        for r in rules:
            check_fields(r, fields)
    check_run_lists(lists, rules, not_built, expected_lists)
    # Rules in the order of the run lists, so that a list reads down the table.
    order = {nm: i for i, nm in enumerate(n for rl in lists for n in rl.names)}
    rules.sort(key=lambda r: order[r.name])
    set_order = list(sets)
    set_index = {nm: i for i, nm in enumerate(set_order)}
    t = Tables()
    lowered = [lower_rule(r, t, set_index) for r in rules]
    return emit(rules, lowered, t, sets, set_order, lists, not_built)


def main(argv):
    out, source, field_path = DEFAULT_OUT, SOURCE_DIR, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--source":
            source = args.pop(0)
        elif a == "--fields":
            field_path = args.pop(0)
        elif a.startswith("-"):
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
        else:
            out = a
    try:
        fields = read_field_table(field_path or FIELD_TABLE)
        text = compile_sources(source, fields)
    except SourceError as e:
        print(f"gen_rules.py: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"gen_rules.py: {e}", file=sys.stderr)
        return 1
    try:
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        write_whole(out, text)
    except OSError as e:
        print(f"gen_rules.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
