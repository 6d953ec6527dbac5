#!/usr/bin/python3
"""Checks which JUCE modules each layer library links, from the symbols its
objects leave undefined and the module object of korvani_juce that defines
them. The model, engine and processor layers must link no juce_gui_* module.
Prints the modules per layer."""
import os
import subprocess
import sys

GUI_FREE = ["korvani_model", "korvani_engine", "korvani_processor"]
LAYERS = ["korvani_resources"] + GUI_FREE + ["korvani_zetgui", "korvani_ui", "korvani_app"]


def nm(*args):
    return subprocess.run(["nm", *args], check=True, capture_output=True, text=True).stdout.splitlines()


def find_library(build_dir, name):
    for folder, _, files in os.walk(build_dir):
        if f"lib{name}.a" in files:
            return os.path.join(folder, f"lib{name}.a")
    return None


def main():
    build_dir = sys.argv[1]
    juce = find_library(build_dir, "korvani_juce")
    if juce is None:
        print("FAIL: libkorvani_juce.a not found under", build_dir)
        return 1

    # Strong definitions only: inline functions are weak and defined in
    # whichever object instantiated them.
    module_of = {}
    for line in nm("-A", "--defined-only", juce):
        parts = line.split()
        if len(parts) < 3 or parts[-2] not in "TDBR":
            continue
        member = parts[0].split(":")[-2]
        module_of[parts[-1]] = member.replace(".cpp.o", "")

    failures = []
    for layer in LAYERS:
        library = find_library(build_dir, layer)
        if library is None:
            failures.append(f"lib{layer}.a not found")
            continue
        modules = sorted({module_of[s] for s in (l.split()[-1] for l in nm("-u", library) if l.strip()) if s in module_of})
        print(f"  {layer:18} links {', '.join(modules) or '-'}")
        if layer in GUI_FREE:
            for module in modules:
                if module.startswith("juce_gui_"):
                    failures.append(f"{layer} links {module}")

    for line in failures:
        print("FAIL:", line)
    if failures:
        return 1
    print("PASS: model, engine and processor link no juce_gui_* module")
    return 0


if __name__ == "__main__":
    sys.exit(main())
