#!/usr/bin/python3
"""Checks the build tree's compile commands: every JUCE module source is
compiled exactly once, and (except the plug-in wrapper's own sources, which
belong to the application target) in korvani_juce, the internal library that
korvani_core and the build-time generators link."""
import json
import os
import sys
from collections import Counter

build_dir = sys.argv[1]
modules_dir = os.path.realpath(sys.argv[2])

with open(os.path.join(build_dir, "compile_commands.json")) as f:
    commands = json.load(f)

counts = Counter()
outside_core = []
for entry in commands:
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not source.startswith(modules_dir + os.sep):
        continue
    counts[source] += 1
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    in_core = "korvani_juce.dir" in command
    if not in_core and "/juce_audio_plugin_client/" not in source:
        outside_core.append(source)

failures = [f"{source} compiled {n} times" for source, n in counts.items() if n != 1]
failures += [f"{source} compiled outside korvani_juce" for source in outside_core]

if not counts:
    failures.append("no JUCE module source in the compile commands")

for line in failures:
    print("FAIL:", line)
if failures:
    sys.exit(1)
print(f"PASS: {len(counts)} JUCE module sources, each compiled once")
