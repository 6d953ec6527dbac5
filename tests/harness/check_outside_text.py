#!/usr/bin/python3
"""Checks that no source under a tree makes a juce::String of bytes from
outside the program except through the strict UTF-8 reader (model/Utf8Text).

A name on disk, a link's target, a drop, a reply's headers, an environment
variable or a device name is bytes. JUCE keeps bytes that are not strict UTF-8
(an over-long form) in a juce::String as they are but decodes them to other
characters, so the text such a string gives back is not what the bytes said.
Flags, in code (comments are skipped):

- fromUTF8: juce::String::fromUTF8 takes any bytes;
- CharPointer_UTF8: a juce::String made from a CharPointer_UTF8;
- outside bytes: a String or File made on the line that reads getenv,
  secure_getenv, realpath, readlink, getcwd or a directory entry's d_name;
- directory iteration: JUCE's RangedDirectoryIterator, DirectoryIterator or
  findChildFiles, which make each name a juce::String unchecked
  (model/FolderScan lists folders by their bytes instead).

The places listed in ALLOWED may, each for the reason given. Exits 1 when
something is found."""
import os
import re
import sys

from source_lines import code_lines

RULES = [
    ("fromUTF8", re.compile(r"\bfromUTF8\s*\("),
     "make the text with Utf8Text::strictString or Utf8Text::stringFromData"),
    ("CharPointer_UTF8", re.compile(r"\bString\s*[({]\s*(juce\s*::\s*)?CharPointer_UTF8\b"),
     "make the text with Utf8Text::strictString or Utf8Text::stringFromData"),
    ("outside bytes",
     re.compile(r"(?=.*\b(String|File)\b)(?=.*(\b(secure_getenv|getenv|realpath|readlink|getcwd)\s*\(|\bd_name\b))"),
     "read the bytes with Utf8Text::strictString first"),
    ("directory iteration", re.compile(r"\b(RangedDirectoryIterator|DirectoryIterator|findChildFiles)\b"),
     "list the folder with FolderScan::walk, which skips names that are not strict UTF-8"),
]

# (file relative to the tree, rule): why the place may.
ALLOWED = {
    ("model/Utf8Text.cpp", "fromUTF8"): "the strict reader itself: its bytes are checked or rebuilt first",
    ("model/JsonInput.cpp", "fromUTF8"):
        "a string's text: runs of a juce::String's own (already strict) bytes and code points it writes itself",
    ("processor/XmlInput.cpp", "CharPointer_UTF8"):
        "a value's text: runs of a juce::String's own bytes and code points it writes itself",
    ("processor/ProjectArchive.cpp", "CharPointer_UTF8"): "the CRLF copy of a juce::String's own bytes",
    ("model/FolderScan.cpp", "directory iteration"):
        "the Windows walk: names there are UTF-16, which JUCE turns into valid UTF-8",
    ("ui/dialogs/SettingsContent.cpp", "directory iteration"): "the Windows size sum: names are UTF-16, none is kept",
}


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2

    root = sys.argv[1]
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in code_lines(f.read()):
                    for rule, pattern, advice in RULES:
                        if pattern.search(line) and (relative, rule) not in ALLOWED:
                            found.append(f"{relative}:{number}: {rule}: {line.strip()}: {advice}")
    for line in sorted(found):
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
