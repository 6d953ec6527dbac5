#!/usr/bin/python3
"""Checks the build tree's compile commands against the patched copy of
juce_core (cmake/KorvaniJucePatch.cmake): no source of JUCE's own juce_core
is compiled, the copy's are, and every command that searches JUCE's modules
folder searches the copy's folder first, so that no file of the program sees
the unpatched headers.

A command that renames JUCE's namespace (-Djuce=<another name>) compiles a
copy of JUCE apart from the program's, whose names nothing of the program
reaches: the juce::String benchmark's Debian juce_core beside the patched one,
in one process. Such commands are left out, and counted.

The runner of Debian's juce_core's unit tests (--reference TARGET), which
judges the copy's, compiles JUCE's own juce_core and must never search the
copy's folder.

Usage: check_juce_patched.py [--reference TARGET] BUILD_DIR JUCE_MODULES_DIR PATCHED_MODULES_DIR
"""
import json
import os
import re
import sys

from juce_compile_commands import renames_juce, words_of

arguments = sys.argv[1:]
reference = None
if arguments[:1] == ["--reference"] and len(arguments) > 1:
    reference = arguments[1]
    arguments = arguments[2:]

build_dir, modules_dir, patched_dir = arguments[:3]
modules_dir = os.path.realpath(modules_dir)
patched_dir = os.path.realpath(patched_dir)

with open(os.path.join(build_dir, "compile_commands.json")) as f:
    commands = json.load(f)


def include_dirs(entry):
    """The folders a command searches for <...> includes, in its order."""
    words = words_of(entry)
    found = []
    for i, word in enumerate(words):
        if word in ("-I", "-isystem") and i + 1 < len(words):
            found.append(words[i + 1])
        elif word.startswith("-isystem") and len(word) > len("-isystem"):
            found.append(word[len("-isystem"):])
        elif word.startswith("-I") and len(word) > 2:
            found.append(word[2:])
    return [os.path.realpath(os.path.join(entry["directory"], d)) for d in found]


failures = []
patched_sources = 0
searching = 0
renamed = 0


def is_reference(entry):
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    return reference is not None and re.search(
        r"(^|[\s/])CMakeFiles/" + re.escape(reference) + r"\.dir/", command) is not None


for entry in commands:
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if renames_juce(entry):
        renamed += 1
        continue
    if is_reference(entry):
        if patched_dir in include_dirs(entry):
            failures.append(f"{source}: {reference} searches the patched {patched_dir}")
        continue
    if source.startswith(os.path.join(modules_dir, "juce_core") + os.sep):
        failures.append(f"{source}: JUCE's own juce_core is compiled")
    if source.startswith(os.path.join(patched_dir, "juce_core") + os.sep):
        patched_sources += 1

    dirs = include_dirs(entry)
    if modules_dir in dirs:
        searching += 1
        if patched_dir not in dirs or dirs.index(patched_dir) > dirs.index(modules_dir):
            failures.append(f"{source}: searches {modules_dir} before the patched {patched_dir}")

if patched_sources == 0:
    failures.append(f"no source of {patched_dir}/juce_core is compiled")
if searching == 0:
    failures.append(f"no compile command searches {modules_dir}")

for line in failures[:20]:
    print("FAIL:", line)
if failures:
    sys.exit(1)
print(f"PASS: the patched juce_core is compiled; {searching} commands search it before JUCE's modules"
      + (f"; {renamed} compiled with JUCE's namespace renamed, apart from the program's" if renamed else ""))
