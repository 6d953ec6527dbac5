#!/usr/bin/env python3
"""Checks that the juce::String benchmark's copies of juce_core
(JuceStringBench.cpp) stay apart in one executable: every global symbol their
objects define is in the copy's own namespace, or is one that both copies
define alike from the same headers: an instantiation of the standard
library's templates that names no JUCE type, the compiler's support, or the
benchmark's interface (JuceStringWork). Anything else, an extern "C" function,
a global variable or an inline function outside namespace juce that a patch
changes, would be one definition for both copies: the linker refuses a strong
one twice, but keeps one of two weak ones silently, and then both copies run
the same code.

    check_juce_copies_apart.py NAMESPACE=OBJECTS [NAMESPACE=OBJECTS ...]

OBJECTS is one copy's object files, separated by ";" (CMake's
$<TARGET_OBJECTS:...>).
"""

import re
import subprocess
import sys

# The standard library's and the compiler's own, the same in every object
# (Itanium mangling: std:: is "St" or one of its abbreviations, __gnu_cxx::
# its implementation namespace; a "Z" before them names a static inside one
# of their functions).
SHARED = re.compile(r"^_Z(T[VISTH]|GV|TW)?Z?N?[KVr]*(St|S[absiod]|9__gnu_cxx)")
SUPPORT = {"DW.ref.__gxx_personality_v0", "__clang_call_terminate"}
INTERFACE = "14JuceStringWork"


def mangled(name):
    """The namespace as Itanium mangling writes it: its length, then the name."""
    return "%d%s" % (len(name), name)


def global_definitions(objects):
    """(symbol, object) for every symbol the objects define that the linker
    sees across objects: nm's upper-case kinds, and u (unique global)."""
    listing = subprocess.run(["nm", "-A", "--defined-only"] + objects, stdout=subprocess.PIPE,
                             universal_newlines=True, check=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) < 3:
            continue
        kind, symbol = parts[-2], parts[-1]
        if kind.isupper() or kind == "u":
            yield symbol, parts[0].rsplit(":", 1)[0]


def demangled(symbol):
    return subprocess.run(["c++filt", symbol], stdout=subprocess.PIPE, universal_newlines=True).stdout.strip()


def problems_of(copies, counts):
    """The symbols out of place; counts gets each copy's number of symbols."""
    namespaces = [mangled(namespace) for namespace in copies]
    problems = []

    for namespace, objects in copies.items():
        count = 0
        for symbol, where in global_definitions(objects):
            count += 1
            if mangled(namespace) in symbol:
                continue
            if any(other in symbol for other in namespaces):
                problems.append("%s: %s is another copy's" % (where, demangled(symbol)))
            elif not (SHARED.match(symbol) or symbol in SUPPORT or INTERFACE in symbol):
                problems.append("%s: %s is outside %s" % (where, demangled(symbol), namespace))
        counts[namespace] = count
        if count == 0:
            problems.append("%s: no symbol defined" % namespace)

    return problems


def main():
    copies = {}
    for argument in sys.argv[1:]:
        namespace, _, objects = argument.partition("=")
        copies[namespace] = [path for path in objects.split(";") if path]
    if len(copies) < 2 or not all(copies.values()):
        print(__doc__)
        return 2

    counts = {}
    problems = problems_of(copies, counts)
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        return 1

    print("PASS: every symbol of %s is in its copy's namespace or the same in every copy"
          % " and ".join("%s (%d)" % (namespace, count) for namespace, count in counts.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
