#!/usr/bin/env python3
"""Fails when a test or benchmark reaches a temporary folder shared with other
processes: the system's temporary folder by name ("/tmp"), or the temporary
folder through JUCE or the standard library instead of the process's own
(tests/support/ScopedTempFolder.h). Parallel test processes that pick the same
name there delete each other's files.

Usage: check_temp_names.py ROOT...   (folders of C++ sources and shell scripts)
"""
import pathlib
import re
import sys

CPP_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}

# Only the test support sets up and reaches the per-process folder.
ALLOWED = ("support/TestEnvironment.cpp", "support/TestHome.cpp", "support/ScopedTempFolder.h", "support/TestHomeTest.cpp")

CPP_RULES = [
    (re.compile(r'"/tmp\b'), 'a literal "/tmp" path'),
    (re.compile(r'\btempDirectory\b'), "juce::File::tempDirectory"),
    (re.compile(r'\btemp_directory_path\b'), "std::filesystem::temp_directory_path"),
    (re.compile(r'\b(tmpnam|tempnam|tmpfile)\s*\('), "a C library temporary name"),
]

# A shell script may name /tmp only as mktemp's fallback for an unset TMPDIR.
SHELL_TMP = re.compile(r'(?<![-:])/tmp\b')
SHELL_FALLBACK = re.compile(r'\$\{TMPDIR:-/tmp\}')


def strip_comment(line: str) -> str:
    return line.split("//", 1)[0]


def check_file(path: pathlib.Path, shown: str) -> list:
    problems = []
    try:
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    except OSError as error:
        return [f"{shown}: cannot read ({error})"]

    if path.suffix in CPP_SUFFIXES:
        if shown.replace("\\", "/").endswith(ALLOWED):
            return []
        for number, line in enumerate(lines, 1):
            code = strip_comment(line)
            for pattern, what in CPP_RULES:
                if pattern.search(code):
                    problems.append(f"{shown}:{number}: {what}; use testSupport::ScopedTempFolder "
                                    "or testSupport::processTempFolder()")
    elif path.suffix == ".sh":
        if shown.replace("\\", "/").endswith(ALLOWED):
            return []
        for number, line in enumerate(lines, 1):
            code = line.split("#", 1)[0] if not line.lstrip().startswith("#!") else ""
            if SHELL_TMP.search(SHELL_FALLBACK.sub("", code)):
                problems.append(f"{shown}:{number}: a /tmp path named in the script; use mktemp -d")
    return problems


def main(argv: list) -> int:
    if len(argv) < 2:
        print(__doc__)
        return 2

    problems = []
    for root in map(pathlib.Path, argv[1:]):
        if not root.is_dir():
            print(f"{root}: not a folder")
            return 2
        for path in sorted(root.rglob("*")):
            if path.is_file():
                problems += check_file(path, str(path.relative_to(root.parent)))

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
