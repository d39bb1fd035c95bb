#!/usr/bin/env python3
"""Tests of the check of what the module takes from the host's libraries: a
small host library and modules built against it here; a symbol taken that
the list does not name fails the check, as does a host library of which
nothing is taken; a listed symbol that a build does not take does not.

Usage: check_module_symbols_test.py [CXX]   (CXX: the C++ compiler, by default c++)
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_module_symbols.py")
CXX = "c++"

HOST = """
#include <string>
namespace ravo::print2 {
struct Base { virtual ~Base(); };
Base::~Base() = default;
std::string name() { return "n"; }
int operation(int a) { return a; }
int internal(const std::string& s) { return static_cast<int>(s.size()); }
}
extern "C" int hostEntry() { return 1; }
"""

# A module that takes the listed symbols, and one that also takes one of the engine's internals.
MODULE = """
#include <string>
namespace ravo::print2 {
struct Base { virtual ~Base(); };
std::string name();
int operation(int);
int internal(const std::string&);
}
extern "C" int hostEntry();
struct Own : ravo::print2::Base {};
int use() { Own own; return ravo::print2::operation(hostEntry()) + static_cast<int>(ravo::print2::name().size()); }
"""
INTERNAL = MODULE + "int more() { return ravo::print2::internal(\"x\"); }\n"

LIST = """# what the module takes
host\thostEntry
host\travo::print2::operation
host\travo::print2::name
host\travo::print2::Base::~Base
host\ttypeinfo for ravo::print2::Base
"""


class ModuleSymbols(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        cls.host = cls.build("libhost.so", HOST)
        cls.other = cls.build("libother.so", "int other() { return 2; }\n")
        cls.module = cls.build("libmodule.so", MODULE, cls.host)
        cls.internal = cls.build("libinternal.so", INTERNAL, cls.host)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def build(cls, name, source, *libs):
        src = os.path.join(cls.dir, name + ".cpp")
        with open(src, "w", encoding="utf-8") as f:
            f.write(source)
        out = os.path.join(cls.dir, name)
        subprocess.run([CXX, "-std=c++17", "-shared", "-fPIC", "-O2", "-o", out, src, *libs], check=True)
        return out

    def check(self, module, listed, *hosts):
        path = os.path.join(self.dir, "list.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(listed)
        done = subprocess.run([sys.executable, SCRIPT, module, path, *hosts], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout

    def test_cases(self):
        cases = [
            # name, module, list, host libraries, passes, what the check says
            ("TakesWhatTheListNames", self.module, LIST, [self.host], True,
             "libmodule.so takes 5 symbols of 1 host libraries, all of them listed"),
            ("TakesAnInternal", self.internal, LIST, [self.host], False,
             "libinternal.so takes ravo::print2::internal from host, which"),
            ("ListNamesMoreThanIsTaken", self.module, LIST + "host\travo::print2::internal\n", [self.host], True,
             "libmodule.so takes 5 symbols of 1 host libraries, all of them listed"),
            ("InternalListed", self.internal, LIST + "host\travo::print2::internal\n", [self.host], True,
             "libinternal.so takes 6 symbols of 1 host libraries, all of them listed"),
            ("NothingTakenOfAHostLibrary", self.module, LIST, [self.host, self.other], False,
             "libmodule.so takes nothing of other: nothing was checked"),
            ("ListNamesAnotherLibrary", self.module, LIST + "print\tx\n", [self.host], False,
             "names the library print, which is none of the host's libraries given"),
            ("MalformedList", self.module, "host ravo::print2::name\n", [self.host], False,
             "not \"library<TAB>symbol\""),
        ]
        for name, module, listed, hosts, passes, says in cases:
            with self.subTest(name=name):
                status, out = self.check(module, listed, *hosts)
                self.assertEqual(status, 0 if passes else 1, out)
                self.assertIn(says, out)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CXX = sys.argv.pop(1)
    unittest.main()
