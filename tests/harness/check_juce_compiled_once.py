#!/usr/bin/python3
"""Checks the build tree's compile commands: every JUCE module source is
compiled exactly once, and (except the plug-in wrapper's own sources, which
belong to the application target) in korvani_juce, the internal library that
korvani_core and the build-time generators link.

A source of the patched copy of juce_core (cmake/KorvaniJucePatch.cmake)
counts as the module source it replaces: juce_core/juce_core.cpp compiled from
JUCE's folder and from the copy is one source compiled twice. With the copy's
folder given, juce_core must be compiled from it.

A command that renames JUCE's namespace (-Djuce=<another name>) compiles a
copy of JUCE apart from the program's, whose names nothing of the program
reaches: the juce::String benchmark's Debian and patched juce_core, side by
side in one process. Such commands are left out, and counted.

The runners of juce_core's own unit tests (--unit-tests TARGET, once per
runner) compile juce_core again, with the tests in: their compiles are not
counted, and they may compile no other module's source.

Usage: check_juce_compiled_once.py [--unit-tests TARGET]... BUILD_DIR JUCE_MODULES_DIR [PATCHED_MODULES_DIR]
"""
import json
import os
import re
import sys

from juce_compile_commands import renames_juce
from collections import Counter

arguments = sys.argv[1:]
unit_test_targets = []
while arguments[:1] == ["--unit-tests"] and len(arguments) > 1:
    unit_test_targets.append(arguments[1])
    arguments = arguments[2:]

build_dir = arguments[0]
modules_dir = os.path.realpath(arguments[1])
patched_dir = os.path.realpath(arguments[2]) if len(arguments) > 2 else None

with open(os.path.join(build_dir, "compile_commands.json")) as f:
    commands = json.load(f)


def module_source(source):
    """The source's path inside a modules folder (juce_core/juce_core.cpp),
    and whether it is the patched copy's; None for any other source."""
    for folder, patched in ((patched_dir, True), (modules_dir, False)):
        if folder and source.startswith(folder + os.sep):
            return os.path.relpath(source, folder), patched
    return None


def unit_test_target(command):
    """The unit-test runner whose object the command writes, or None."""
    for target in unit_test_targets:
        if re.search(r"(^|[\s/])CMakeFiles/" + re.escape(target) + r"\.dir/", command):
            return target
    return None


counts = Counter()
outside_core = []
runner_modules = []
patched_core = 0
renamed = 0
for entry in commands:
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    found = module_source(source)
    if found is None:
        continue
    if renames_juce(entry):
        renamed += 1
        continue
    name, patched = found
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    runner = unit_test_target(command)
    if runner is not None:
        if not name.startswith("juce_core" + os.sep):
            runner_modules.append(f"{source} compiled by {runner}, which tests juce_core alone")
        continue
    counts[name] += 1
    if patched and name.startswith("juce_core" + os.sep):
        patched_core += 1
    in_core = "korvani_juce.dir" in command
    if not in_core and not name.startswith("juce_audio_plugin_client" + os.sep):
        outside_core.append(source)

failures = [f"{name} compiled {n} times" for name, n in sorted(counts.items()) if n != 1]
failures += [f"{source} compiled outside korvani_juce" for source in outside_core]
failures += runner_modules

if not counts:
    failures.append("no JUCE module source in the compile commands")
if patched_dir and patched_core == 0:
    failures.append(f"no source of the patched juce_core in {patched_dir} is compiled")

for line in failures:
    print("FAIL:", line)
if failures:
    sys.exit(1)
print(f"PASS: {len(counts)} JUCE module sources, each compiled once"
      + (f", juce_core's from {patched_dir}" if patched_dir else "")
      + (f"; {renamed} compiled with JUCE's namespace renamed, apart from the program's" if renamed else ""))
