#!/usr/bin/env python3
"""Generates util/generated/PermittedTextTable.cpp, the byte automaton that
recognises permitted declaration texts.

A permitted text is a sequence of units: a single permitted code point, or a
base character followed by one or two combining marks from the table below.
The script builds the deterministic automaton over the UTF-8 bytes (a prefix
tree of all units whose complete units fall back to the start state),
minimises it, checks it against a direct simulation of the unit language, and
writes it run-length compressed. In the compressed form the value 254 means
"the entry of row 0 in this column"; entry 0 means "unit complete, back to the
start state"; 255 rejects; other values name the next state.

Usage: python3 scripts/gen_permitted_text.py [output.cpp]
"""

import io
import os
import random
import sys

from gen_char_table import parse_ranges
from whole_file import write_whole

SINGLES = """
0009 000A 000D 0020-007E 00A0-00AC 00AE-017E 0187-0188 018F 0192 0197
01A0-01A1 01AF-01B0 01B7 01CD-01DC 01DE-01DF 01E2-01F0 01F4-01F5 01F8-01FF
0212-0213 0218-021B 021E-021F 0227-0233 0259 0268 0292 02B0 02B3 02B9-02BA
02BE-02BF 02C6 02C8 02CC 02DC 02E2 0386 0388-038A 038C 038E-03A1 03A3-03CE
040D 0410-042A 042C 042E-044A 044C 044E-044F 045D 1D48 1D57 1E02-1E03
1E06-1E07 1E0A-1E11 1E17 1E1C-1E2B 1E2F-1E37 1E3A-1E3B 1E40-1E49 1E52-1E5B
1E5E-1E63 1E6A-1E6F 1E80-1E87 1E8C-1E97 1E9E 1EA0-1EF9 2018-201A 201C-201E
2020-2021 2026 2030 2032-2033 2039-203A 2070 2074-2079 207F-2089 20AC 2122
221E 2264-2265
"""

# base characters | following code points (entries separated by ";")
SEQUENCES = """
A a | 030B
C c | 0300; 0304; 0306; 0308; 0315; 0323; 0326; 0328 0306
D d | 0302
F f | 0300; 0304
G g | 0300
H | 0304; 0326; 0331
h | 0304; 0326
J | 0301; 030C
j | 0301
K | 0300; 0302; 0304; 0307; 0315; 031B; 0326; 035F 0048; 035F 0068
k | 0300; 0302; 0304; 0307; 0315; 031B; 0326; 035F 0068
L l | 0302; 0325; 0325 0304; 0326
M m | 0300; 0302; 0306; 0310
N n | 0302; 0304; 0306; 0326
P p | 0300; 0304; 0315; 0323
R r | 0306; 0325; 0325 0304
S s | 0300; 0304; 031B 0304; 0331
T | 0300; 0304; 0308; 0315; 031B
t | 0300; 0304; 0315; 031B
U u | 0307
Z z | 0300; 0304; 0306; 0308; 0327
Ç ç | 0306
Û û | 0304
ÿ | 0301
Č č | 0315; 0323
ē ō | 030D
Ī ī | 0301
Ž ž | 0326; 0327
Ḳ ḳ Ṣ ṣ Ṭ ṭ | 0304
Ạ ạ Ọ ọ | 0308
Ụ ụ | 0304; 0308
"""

LIKE_START = 254
REJECT = 255
COMPLETE = 0


def units():
    singles = sorted(parse_ranges(SINGLES))
    assert len(singles) == 761, len(singles)
    sequences = []
    for line in SEQUENCES.strip().splitlines():
        bases, follows = (part.strip() for part in line.split("|"))
        for base in bases.split():
            assert len(base) == 1
            assert ord(base) in singles, base
            for entry in follows.split(";"):
                marks = "".join(chr(int(x, 16)) for x in entry.split())
                sequences.append(base + marks)
    assert len(sequences) == 149, len(sequences)
    assert len(set(sequences)) == 149
    words = [chr(cp).encode("utf-8") for cp in singles] + [s.encode("utf-8") for s in sequences]
    return words


def build_trie(words):
    # node: dict byte -> node id; complete: set of node ids that end a unit
    children = [{}]
    complete = set()
    for word in words:
        node = 0
        for b in word:
            nxt = children[node].get(b)
            if nxt is None:
                nxt = len(children)
                children.append({})
                children[node][b] = nxt
            node = nxt
        complete.add(node)
    return children, complete


def build_dfa(children, complete):
    """Transition function over trie nodes: -1 rejects, 0 is the start state.
    A byte that completes a unit with no longer unit possible leads to 0; a
    complete node that meets a byte it cannot continue with behaves like 0."""
    n = len(children)
    delta = [[-1] * 256 for _ in range(n)]
    for node in range(n):
        for b in range(256):
            if b in children[node]:
                nxt = children[node][b]
                delta[node][b] = 0 if (nxt in complete and not children[nxt]) else nxt
            elif node in complete:
                delta[node][b] = delta[0][b] if node != 0 else -1
    # delta[0] was filled in the first pass for node 0; redo complete nodes that
    # referred to row 0 before it was finished.
    for node in range(1, n):
        if node in complete:
            for b in range(256):
                if b not in children[node]:
                    delta[node][b] = delta[0][b]
    accepting = {0} | complete
    return delta, accepting


def minimise(delta, accepting):
    n = len(delta)
    # Moore refinement; the start state keeps its own identity at index 0.
    block = [1 if s in accepting else 0 for s in range(n)]
    while True:
        signature = {}
        new_block = []
        for s in range(n):
            key = (block[s], tuple(block[t] if t >= 0 else -1 for t in delta[s]))
            new_block.append(signature.setdefault(key, len(signature)))
        if len(signature) == len(set(block)):
            block = new_block
            break
        block = new_block
    # Renumber: start state 0; an accepting state last (so the table ends with
    # a "like start" entry); the rest in order of first appearance.
    order = []
    seen = set()
    for s in range(n):
        if block[s] not in seen:
            seen.add(block[s])
            order.append(block[s])
    start_block = block[0]
    order.remove(start_block)
    last_accepting = next(b for b in reversed(order) if any(block[s] == b and s in accepting for s in range(n)))
    order.remove(last_accepting)
    order = [start_block] + order + [last_accepting]
    number = {b: i for i, b in enumerate(order)}
    representative = {}
    for s in range(n):
        representative.setdefault(block[s], s)
    table = []
    acc = []
    for b in order:
        s = representative[b]
        row = []
        for t in delta[s]:
            row.append(REJECT if t < 0 else number[block[t]])
        table.append(row)
        acc.append(s in accepting)
    return table, acc


def finalise(table, acc):
    """Entry 0 = back to start: a transition to state 0 is 'complete'. Each
    state must tell from its column 32 whether it is accepting."""
    for i, row in enumerate(table):
        want = COMPLETE if acc[i] else REJECT
        if row[32] != want:
            raise SystemExit(f"state {i}: entry for byte 32 does not mark acceptance")
    assert len(table) < LIKE_START
    return table


def recognise(table, data):
    if not data:
        return 0
    if data[-1] == 0:
        data = data[:-1]
        if not data:
            return 0
    state = 0
    for i, b in enumerate(data):
        state = table[state][b]
        if state == REJECT:
            return i + 1
    if state == 0 or table[state][32] == 0:
        return 0
    return len(data)


def reference(words, data):
    """Direct simulation of the unit language: positions inside units."""
    if not data:
        return 0
    if data[-1] == 0:
        data = data[:-1]
        if not data:
            return 0
    active = {None}  # None: at a unit boundary; (w, k): k bytes of words[w] read
    for i, b in enumerate(data):
        nxt = set()
        for st in active:
            if st is None:
                cands = ((w, 0) for w in range(len(words)))
            else:
                cands = (st,)
            for w, k in cands:
                word = words[w]
                if k < len(word) and word[k] == b:
                    if k + 1 == len(word):
                        nxt.add(None)
                    else:
                        nxt.add((w, k + 1))
        if not nxt:
            return i + 1
        active = nxt
    return 0 if None in active else len(data)


def self_check(table, words):
    rng = random.Random(2016)
    pieces = words + [bytes([b]) for b in range(256)] + [b"\xcc", b"\xcd", b"\xe1", b"\xe2"]
    marks = [w for w in words if w[0] in (0xCC, 0xCD)]
    samples = [b"", b"\x00", b"a\x00", b"\x00a"]
    for _ in range(6000):
        parts = [rng.choice(pieces if rng.random() < 0.4 else words) for _ in range(rng.randint(1, 5))]
        if rng.random() < 0.5:
            parts.insert(rng.randint(0, len(parts)), rng.choice(marks) if marks else b"\xcc\x80")
        samples.append(b"".join(parts))
    for w in words:
        samples.append(w)
        samples.append(w[:-1])
    for s in samples:
        got, want = recognise(table, s), reference(words, s)
        if got != want:
            raise SystemExit(f"self-check failed for {s!r}: {got} != {want}")


def compress(table):
    flat = []
    for i, row in enumerate(table):
        for b, v in enumerate(row):
            if i > 0 and table[i][32] == COMPLETE and v == table[0][b]:
                flat.append(LIKE_START)
            else:
                flat.append(v)
    runs = []
    for v in flat:
        if runs and runs[-1][0] == v and runs[-1][1] < 255:
            runs[-1][1] += 1
        else:
            runs.append([v, 1])
    # expansion check
    expanded = []
    for v, c in runs:
        expanded.extend([v] * c)
    for i in range(1, len(table)):
        for b in range(256):
            if expanded[i * 256 + b] == LIKE_START:
                expanded[i * 256 + b] = expanded[b]
    assert expanded == [v for row in table for v in row]
    assert expanded[-1] == REJECT and flat[-1] == LIKE_START
    return runs


def emit(runs, states, out):
    out.write("// Generated by scripts/gen_permitted_text.py. Do not edit.\n\n")
    out.write('#include "util/PermittedText.h"\n\n')
    out.write("namespace ravo::util::generated {\n\n")
    out.write("extern const std::size_t kPermittedTextStates;\n")
    out.write(f"const std::size_t kPermittedTextStates = {states};\n\n")
    out.write(f"extern const ByteRun kPermittedTextRuns[{len(runs)}];\n")
    out.write(f"const ByteRun kPermittedTextRuns[{len(runs)}] = {{\n")
    for i in range(0, len(runs), 8):
        chunk = runs[i:i + 8]
        out.write("    " + " ".join(f"{{{v}, {c}}}," for v, c in chunk) + "\n")
    out.write("};\n")
    out.write(f"extern const std::size_t kPermittedTextRunCount;\n")
    out.write(f"const std::size_t kPermittedTextRunCount = {len(runs)};\n\n")
    out.write("}  // namespace ravo::util::generated\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "util", "generated", "PermittedTextTable.cpp")
    words = units()
    children, complete = build_trie(words)
    delta, accepting = build_dfa(children, complete)
    table, acc = minimise(delta, accepting)
    table = finalise(table, acc)
    self_check(table, words)
    runs = compress(table)
    print(f"{len(table)} states, {len(runs)} runs", file=sys.stderr)
    out = io.StringIO()
    emit(runs, len(table), out)
    write_whole(target, out.getvalue())


if __name__ == "__main__":
    main()
