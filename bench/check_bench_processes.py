#!/usr/bin/env python3
"""The whole check as a whole process against a bare parse of the same file.

Usage: check_bench_processes.py [BUILD_DIR] [--runs N] [--shapes a,b,...] [--dir DIR]

For every shape of bench/CheckDeclarations.h (default: all), writes its
declaration with BUILD_DIR/bin/check_shapes (default build-rel), then runs in
turn, N times each (default 5): `check_shapes parse FILE` (the bare Xerces-C
SAX parse under the readers' settings, the file read into memory first) and
`euer2016 check FILE`, and reports the medians of their processor time
(user + system) and of their peak resident memory, the check's time over the
parse's, and the check's peak above its fixed floor (the peak of the check
of the typical declaration) per input byte. Paired runs meet the same load;
the ratio is taken per pair, its median shown. The exit status of the check
(0, 1 for findings) is not a failure; 2 or a signal is.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SHAPES = ["typical", "participants", "rows", "row1", "row99", "rows-1mb", "rows-10mb", "rows-50mb"]


def run_measured(cmd):
    """Processor seconds (user + system), peak resident kilobytes and wall seconds of one process."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(cmd[0], cmd)
    _, status, usage = os.wait4(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{' '.join(cmd)} ended with {code}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, time.monotonic() - start


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build-rel")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--shapes", default=",".join(SHAPES))
    parser.add_argument("--dir", default=None, help="where the declarations are written (default: a temporary one)")
    args = parser.parse_args(argv)
    shapes_tool = os.path.join(args.build, "bin", "check_shapes")
    check_tool = os.path.join(args.build, "bin", "euer2016")
    for tool in (shapes_tool, check_tool):
        if not os.access(tool, os.X_OK):
            sys.exit(f"{tool} is not built")
    shapes = [s for s in args.shapes.split(",") if s]
    if "typical" not in shapes:
        shapes.insert(0, "typical")
    workdir = args.dir or tempfile.mkdtemp(prefix="check-bench-")
    os.makedirs(workdir, exist_ok=True)
    rows = []
    floor = None
    for shape in shapes:
        path = os.path.join(workdir, shape + ".xml")
        subprocess.run([shapes_tool, "write", shape, path], check=True, stdout=subprocess.DEVNULL)
        size = os.path.getsize(path)
        parse, check, ratios, parse_rss, check_rss = [], [], [], [], []
        for _ in range(args.runs):
            p_cpu, p_rss, _ = run_measured([shapes_tool, "parse", path])
            c_cpu, c_rss, _ = run_measured([check_tool, "check", path])
            parse.append(p_cpu)
            check.append(c_cpu)
            ratios.append(c_cpu / p_cpu if p_cpu > 0 else float("inf"))
            parse_rss.append(p_rss)
            check_rss.append(c_rss)
        peak = statistics.median(check_rss)
        if shape == "typical":
            floor = peak
        above = (peak - floor) * 1024 / size if floor is not None else float("nan")
        rows.append((shape, size, statistics.median(parse), statistics.median(check), statistics.median(ratios),
                     min(ratios), max(ratios), statistics.median(parse_rss), peak, above))
    print(f"{args.runs} paired runs per shape; times are processor seconds (user + system), medians")
    print("| shape | input | bare parse | whole check | ratio (median, min-max) | parse peak | check peak "
          "| check peak above floor / input |")
    print("|---|---|---|---|---|---|---|---|")
    for shape, size, p, c, r, rlo, rhi, prss, crss, above in rows:
        print(f"| {shape} | {size:,} B | {p:.3f} s | {c:.3f} s | {r:.1f} ({rlo:.1f}-{rhi:.1f}) | "
              f"{prss / 1024:.1f} MB | {crss / 1024:.1f} MB | {above:.1f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
