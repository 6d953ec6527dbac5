"""What the JUCE checkers read of a compile command (compile_commands.json)."""
import shlex


def words_of(entry):
    """The command's words."""
    return entry.get("arguments") or shlex.split(entry["command"])


def renames_juce(entry):
    """Whether the command defines the macro juce as another name: a copy of
    JUCE apart from the program's, as the juce::String benchmark compiles."""
    words = words_of(entry)
    for i, word in enumerate(words):
        definition = words[i + 1] if word == "-D" and i + 1 < len(words) else word[2:] if word.startswith("-D") else ""
        name, _, value = definition.partition("=")
        if name == "juce" and value and value != "juce":
            return True
    return False
