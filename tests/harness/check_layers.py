#!/usr/bin/python3
"""Checks every #include under a source tree against the layer rules.

Each folder's README.md has a "Depends on:" line naming, in backticks, the
layer folders and libraries its files may include (a folder without a README
follows its parent's). A file may always include its own layer (the first
folder under the source root). Quoted includes are paths from the source
root; angle includes of JUCE modules and the third-party libraries below must
be named too; other angle includes (the standard library, POSIX) are free.
A README may only name layers below its own.

Prints the layer graph (who includes whom) and every violation; exits 1 on a
violation."""
import os
import re
import sys

LAYERS = ["resources", "model", "engine", "processor", "zetgui", "ui", "app"]
THIRD_PARTY = {"rubberband": "rubberband", "sndfile.h": "sndfile", "vorbis": "vorbis", "ogg": "ogg",
               "FLAC": "flac", "lame": "lame", "mpg123.h": "mpg123"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_depends(readme):
    """The backticked names of the README's "Depends on:" paragraph, or None."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"^Depends on:(.*?)(?:\n\s*\n|\Z)", text, re.M | re.S)
    if match is None:
        return None
    return set(re.findall(r"`([^`]+)`", match.group(1)))


def layer_of(relative_path):
    first = relative_path.split("/", 1)[0]
    return first if "/" in relative_path else ""


def rank(layer):
    return LAYERS.index(layer) if layer in LAYERS else len(LAYERS)


def check(root):
    failures = []
    graph = {}
    rules = {}

    for folder, dirs, files in os.walk(root):
        dirs.sort()
        relative_folder = os.path.relpath(folder, root).replace(os.sep, "/")
        relative_folder = "" if relative_folder == "." else relative_folder
        readme = os.path.join(folder, "README.md")

        if os.path.exists(readme):
            depends = read_depends(readme)
            if depends is None:
                failures.append(f"{relative_folder or '.'}/README.md: no \"Depends on:\" line")
                depends = set()
            own = relative_folder.split("/", 1)[0]
            for name in sorted(depends):
                if name.split("/", 1)[0] in LAYERS and own in LAYERS and rank(name.split("/", 1)[0]) >= rank(own) \
                        and name.split("/", 1)[0] != own:
                    failures.append(f"{relative_folder}/README.md: names `{name}`, which is not below {own}")
            rules[relative_folder] = depends
        elif relative_folder:
            parent = relative_folder.rsplit("/", 1)[0] if "/" in relative_folder else ""
            if parent not in rules:
                failures.append(f"{relative_folder}: no README.md (and none above it)")
            rules[relative_folder] = rules.get(parent, set())
        else:
            failures.append("README.md: missing at the source root")
            rules[""] = set()

        allowed = rules[relative_folder]
        own = relative_folder.split("/", 1)[0]

        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".hpp")):
                continue
            path = os.path.join(folder, name)
            shown = f"{relative_folder}/{name}" if relative_folder else name
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match is None:
                        continue
                    kind, target = match.groups()
                    closing = ">" if kind == "<" else '"'
                    where = f"{shown}:{number}: #include {kind}{target}{closing}"

                    if kind == '"':
                        if target.startswith(".") or "/" not in target:
                            failures.append(f"{where}: write the path from the source root")
                            continue
                        target_layer = target.split("/", 1)[0]
                        graph.setdefault(own or ".", set()).add(target_layer)
                        if target_layer == own:
                            continue
                        if not any(target == n or target.startswith(n + "/") for n in allowed):
                            failures.append(f"{where}: {relative_folder or '.'} may not include {target_layer}")
                        continue

                    first = target.split("/", 1)[0]
                    library = first if first.startswith("juce_") else THIRD_PARTY.get(first)
                    if library is None:
                        continue
                    graph.setdefault(own or ".", set()).add(library)
                    if library not in allowed:
                        failures.append(f"{where}: {relative_folder or '.'} may not include {library}")

    return failures, graph


def main():
    root = os.path.realpath(sys.argv[1])
    failures, graph = check(root)

    print("Includes by layer (lowest first):")
    for layer in sorted(graph, key=lambda l: (rank(l), l)):
        ours = sorted((t for t in graph[layer] if t in LAYERS), key=rank)
        libraries = sorted(t for t in graph[layer] if t not in LAYERS)
        print(f"  {layer:10} -> {', '.join(ours) or '-'}  |  {', '.join(libraries) or '-'}")

    for line in failures:
        print("FAIL:", line)
    if failures:
        return 1
    print("PASS: every include follows its folder's Depends line")
    return 0


if __name__ == "__main__":
    sys.exit(main())
