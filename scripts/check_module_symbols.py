#!/usr/bin/env python3
"""Checks what the built module takes from the host's libraries when it is
loaded: every symbol the module leaves undefined and a host library defines
must be one that the list names for that library, so that the list says what
a host must export for the module to load. A build may take less than the
list names (the sanitizers' type checks take more type information than the
others do).

Usage: check_module_symbols.py MODULE LIST HOST_LIBRARY...

LIST holds one line per symbol: the host library's name (its file name
without "lib" and ".so"), a tab, and the symbol's name as c++filt shows it
without its parameters ("ravo::print2::ObjectFactory::registerAllocator",
"typeinfo for ravo::print2::BaseObject", "getFactoryFuncById"); '#' begins a
comment line. The check fails on a host library that defines none of the
module's symbols: it would have checked nothing of it.
"""

import os
import re
import subprocess
import sys


def dynamic_symbols(path, *which):
    done = subprocess.run(["nm", "-D", "--format=posix", *which, path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"nm {path}: {done.stderr.strip()}")
    return {line.split(" ")[0].split("@")[0] for line in done.stdout.splitlines() if line.strip()}


def demangled(names):
    if not names:
        return set()
    names = sorted(names)
    done = subprocess.run(["c++filt", "--no-params"], input="\n".join(names) + "\n", stdout=subprocess.PIPE,
                          text=True, check=True)
    return {re.sub(r"\[abi:[^\]]*\]", "", line) for line in done.stdout.splitlines()}


def library_name(path):
    name = os.path.basename(path)
    name = name[3:] if name.startswith("lib") else name
    return name.split(".so")[0]


def read_list(path):
    listed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0] or not parts[1]:
                raise SystemExit(f"{path}:{number}: not \"library<TAB>symbol\": {line}")
            listed.setdefault(parts[0], set()).add(parts[1])
    return listed


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    module, list_path, hosts = argv[1], argv[2], argv[3:]
    undefined = dynamic_symbols(module, "--undefined-only")
    listed = read_list(list_path)
    faults = []
    taken_total = 0
    for host in hosts:
        name = library_name(host)
        taken = demangled(undefined & dynamic_symbols(host, "--defined-only"))
        allowed = listed.pop(name, set())
        if not taken:
            faults.append(f"{os.path.basename(module)} takes nothing of {name}: nothing was checked")
        for symbol in sorted(taken - allowed):
            faults.append(f"{os.path.basename(module)} takes {symbol} from {name}, which {list_path} does not name")
        taken_total += len(taken)
    for name in sorted(listed):
        faults.append(f"{list_path} names the library {name}, which is none of the host's libraries given")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{os.path.basename(module)} takes {taken_total} symbols of {len(hosts)} host libraries, "
          f"all of them listed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
