#!/usr/bin/env python3
"""Keeps the command samples of the README true: runs the command of every
sample and compares its output with the block shown, or writes the output
into the block.

A sample is a fenced block right after a marker line naming its command:

    <!-- sample: euer2016 check examples/typical-errors.xml -->
    ```text
    ...
    ```

The block is what the command writes on stdout. A marker that says
"sample elided:" shows a shortened output: in its block "…" stands for any
text (over lines too), everything else must stand as the command writes it.

A sample shows all that its command does. A command that writes on stderr
shows it in the block with `2>&1` (or `2>&1 >/dev/null` for stderr alone) or
sends it away with `2>/dev/null`. A command that ends with a status other
than 0 shows it in the marker, "sample exit 2:" (or "sample elided exit 2:")
for status 2, or in the block, with a last `; echo "exit status $?"`. A
sample whose command writes on stderr or ends with another status than it
shows is not true.

Each command runs with bash in a new, empty directory that holds `examples`
(a link to the repository's examples/), `host/schemas` (a link to the
stand-in host's schemas) and an empty `out/`, with the build's
bin/ first in PATH (so `euer2016` and `embed_check` are the built ones) and
BUILD set to the build directory. In the output the build directory is
written "…" and the scratch directory ".", so that the samples do not depend
on where the tree is.

Usage:
  readme_samples.py check  BUILD_DIR [README]   exit 1 and a diff for every sample that is no longer true
  readme_samples.py update BUILD_DIR [README]   rewrite every sample from the command's output

`update` writes a shortened sample that is no longer true out in full and
names it: shorten it again by hand. README defaults to the one of this tree.
"""

import difflib
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_file import write_whole  # noqa: E402

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MARKER = re.compile(r"^<!-- sample( elided)?(?: exit ([0-9]+))?: (.*) -->$")
FENCE = re.compile(r"^```[a-z]*$")
ELISION = "…"
TIMEOUT_SECONDS = 120


class SampleError(Exception):
    pass


class Sample:
    def __init__(self, line, command, elided, status, first, last):
        self.line = line          # 1-based line of the marker
        self.command = command
        self.elided = elided
        self.status = status      # the exit status the marker says
        self.first = first        # index of the first line inside the fence
        self.last = last          # index of the closing fence


def find_samples(lines):
    samples = []
    for i, text in enumerate(lines):
        m = MARKER.match(text)
        if not m:
            continue
        if i + 1 >= len(lines) or not FENCE.match(lines[i + 1]):
            raise SampleError(f"line {i + 1}: a sample marker must stand right before a fenced block")
        end = i + 2
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            raise SampleError(f"line {i + 1}: the sample's block is not closed")
        samples.append(Sample(i + 1, m.group(3), bool(m.group(1)), int(m.group(2) or 0), i + 2, end))
    return samples


def run(command, build_dir, examples):
    build_dir = os.path.realpath(build_dir)
    schemas = os.path.join(os.path.dirname(examples), "host", "schemas")
    with tempfile.TemporaryDirectory() as scratch:
        scratch = os.path.realpath(scratch)
        os.symlink(examples, os.path.join(scratch, "examples"))
        if os.path.isdir(schemas):
            os.mkdir(os.path.join(scratch, "host"))
            os.symlink(schemas, os.path.join(scratch, "host", "schemas"))
        os.mkdir(os.path.join(scratch, "out"))
        env = dict(os.environ, BUILD=build_dir, LC_ALL="C.UTF-8")
        env["PATH"] = os.path.join(build_dir, "bin") + os.pathsep + env.get("PATH", "")
        try:
            done = subprocess.run(["bash", "-c", command], cwd=scratch, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            raise SampleError(f"{command}: no end within {TIMEOUT_SECONDS} s")

        def shown(data):
            text = data.decode("utf-8", errors="replace")
            return text.replace(build_dir, ELISION).replace(scratch + "/", "").replace(scratch, ".")

        return shown(done.stdout), shown(done.stderr), done.returncode


def unshown(errors, status, shown_status=0):
    """What the command did that its sample does not show: a text for each."""
    faults = []
    if errors:
        first = errors.split("\n", 1)[0]
        faults.append(f"wrote on stderr, which the sample does not show (add 2>&1 to show it): {first}")
    if status != shown_status and shown_status != 0:
        faults.append(f"ended with status {status}, but the marker says exit {shown_status}")
    elif status != shown_status:
        faults.append(f"ended with status {status}, which the sample does not show (end the command with: "
                      f"; echo \"exit status $?\", or say \"exit {status}\" in the marker)")
    return faults


def matches(block, output, elided):
    if not elided:
        return block == output
    pattern = ".*?".join(re.escape(part) for part in block.split(ELISION))
    return re.fullmatch(pattern, output, re.DOTALL) is not None


def as_block(output):
    text = output[:-1] if output.endswith("\n") else output
    if text == "":
        raise SampleError("the command wrote nothing on stdout")
    if "\n```\n" in "\n" + text + "\n":
        raise SampleError("the output holds a fence line")
    return text.split("\n")


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in ("check", "update"):
        sys.exit(__doc__)
    mode, build_dir = argv[1], argv[2]
    readme = argv[3] if len(argv) == 4 else os.path.join(ROOT, "README.md")
    examples = os.path.join(os.path.dirname(os.path.realpath(readme)), "examples")
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        samples = find_samples(lines)
    except SampleError as e:
        sys.exit(f"{readme}: {e}")
    if not samples:
        sys.exit(f"{readme}: no sample markers")

    failed = []
    # From the last sample up, so that rewriting a block leaves the earlier ones where they are.
    for s in reversed(samples):
        where = f"{readme}:{s.line}: {s.command}"
        faults = []
        try:
            output, errors, status = run(s.command, build_dir, examples)
            faults += [f"{where}: {fault}" for fault in unshown(errors, status, s.status)]
            block = "\n".join(lines[s.first:s.last]) + "\n"
            if not matches(block, output, s.elided):
                if mode == "check":
                    diff = difflib.unified_diff(block.splitlines(True), output.splitlines(True), "README", "output")
                    faults.insert(0, f"{where}\n" + "".join(diff))
                else:
                    lines[s.first:s.last] = as_block(output)
                    print(f"{readme}:{s.line}: rewritten: {s.command}")
                    if s.elided:
                        print(f"{readme}:{s.line}: written out in full, shorten it again by hand")
        except SampleError as e:
            faults.append(f"{where}: {e}")
        if faults:
            failed.append("\n".join(faults))
    if mode == "update":
        write_whole(readme, "\n".join(lines))
    for f in reversed(failed):
        print(f)
    if failed:
        print(f"{len(failed)} of {len(samples)} samples are not true; "
              f"`python3 scripts/readme_samples.py update {build_dir} {readme}` rewrites their blocks "
              f"(a stderr or status they do not show is to be mended by hand, in the marker or the command)")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv)
