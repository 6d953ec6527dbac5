"""What the source checks read of a C++ file: its code without comments."""


def code_lines(text):
    """(line number, line) pairs with // and /* */ comments blanked out."""
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        out = []
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    break
                in_block = False
                i = end + 2
            elif line.startswith("//", i):
                break
            elif line.startswith("/*", i):
                in_block = True
                i += 2
            else:
                out.append(line[i])
                i += 1
        yield number, "".join(out)
