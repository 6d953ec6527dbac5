#!/usr/bin/env python3
"""The checker that the benchmark's copies of juce_core stay apart, on small
objects compiled here the way the copies are (-Djuce=<copy>): copies whose
names are all their own, or shared with the standard library, pass; an
extern "C" function, an inline function outside namespace juce, a global
variable, one copy given as both and a copy that defines nothing each fail,
through the command line as ctest runs it.

    test_check_juce_copies_apart.py CXX
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_juce_copies_apart.py")
COMPILER = "c++"

# What every copy compiles: JUCE-like code in namespace juce, a standard
# container of its own type and one of a standard type.
CLEAN = """
#include <memory>
#include <string>
#include <vector>
namespace juce
{
struct Text { std::string value; };
int countTexts (const std::vector<Text>& texts) { return (int) texts.size(); }
std::shared_ptr<int> shared() { return std::make_shared<int> (1); }
}
"""


class CheckJuceCopiesApart(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="juce-copies-apart-")

    def tearDown(self):
        self.folder.cleanup()

    def compiled(self, copy, extra=""):
        source = os.path.join(self.folder.name, copy + ".cpp")
        with open(source, "w", encoding="utf-8") as out:
            out.write(CLEAN + extra)
        target = os.path.join(self.folder.name, copy + ".o")
        subprocess.run([COMPILER, "-std=c++17", "-O2", "-Djuce=" + copy, "-c", source, "-o", target], check=True)
        return target

    def check(self, extra=""):
        return self.run_checker(self.compiled("juce_debian"), self.compiled("juce_patched", extra))

    def run_checker(self, debian, patched):
        return subprocess.run([sys.executable, CHECKER, "juce_debian=" + debian, "juce_patched=" + patched],
                              stdout=subprocess.PIPE, universal_newlines=True)

    def test_copies_in_their_own_namespaces_pass(self):
        run = self.check()
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_an_extern_c_function_fails(self):
        run = self.check('extern "C" int juce_patchedHelper (int c) { return c + 1; }\n')
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("juce_patchedHelper is outside juce_patched", run.stdout)

    def test_an_inline_function_outside_namespace_juce_fails(self):
        run = self.check("inline int decodeByte (int c) { return c & 0x3f; }\n"
                         "int useDecode (int c) { return decodeByte (c); }\n"
                         "int (*keepDecode) (int) = decodeByte;\n")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("decodeByte(int) is outside juce_patched", run.stdout)

    def test_a_global_variable_fails(self):
        run = self.check("int utf8Replacements = 0;\n")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("utf8Replacements is outside juce_patched", run.stdout)

    def test_one_copy_given_for_both_fails(self):
        debian = self.compiled("juce_debian")
        run = self.run_checker(debian, debian)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("juce_debian::countTexts(std::vector<juce_debian::Text", run.stdout)
        self.assertIn("is another copy's", run.stdout)

    def test_a_copy_that_defines_nothing_fails(self):
        empty = os.path.join(self.folder.name, "empty.cpp")
        with open(empty, "w", encoding="utf-8") as out:
            out.write("static int unused;\n")
        target = os.path.join(self.folder.name, "empty.o")
        subprocess.run([COMPILER, "-c", empty, "-o", target], check=True)
        run = self.run_checker(self.compiled("juce_debian"), target)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("juce_patched: no symbol defined", run.stdout)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        COMPILER = sys.argv.pop(1)
    unittest.main()
