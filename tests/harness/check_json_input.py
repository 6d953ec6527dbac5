#!/usr/bin/python3
"""Checks that no source under a tree parses JSON with JUCE's own parser.

JUCE's parser recurses once per nesting level and overflows on long digit
runs, so every JSON text goes through model/JsonInput, which caps size, depth
and number length first. Flags juce::JSON::parse, JSON::fromString and
JSON::parseQuotedString in code (comments are skipped) outside
model/JsonInput.*; exits 1 when one is found."""
import os
import re
import sys

from source_lines import code_lines

CALL = re.compile(r"\bJSON\s*::\s*(parse|fromString|parseQuotedString)\b")
ALLOWED = {"model/JsonInput.h", "model/JsonInput.cpp"}


def main():
    root = sys.argv[1]
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative in ALLOWED:
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in code_lines(f.read()):
                    if CALL.search(line):
                        found.append(f"{relative}:{number}: {line.strip()}: parse JSON with JsonInput::parse")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
