#!/usr/bin/env python3
"""Build step: writes the icon outlines as JUCE path streams.

    make_icons.py <outline table> <bootstrap-icons svg folder> <mdi svg folder> <output folder>

The outline table (tools/resources/icons/outlines.txt) gives every drawn icon
number its source: an SVG of Debian's bootstrap-icons ("bi NAME"), an SVG of
npm's @mdi/svg ("mdi NAME"), or our own pictogram ("own ...": simple shapes
listed in the table itself). Every SVG path command is converted (arcs become
cubic curves); the stream is what juce::Path::writePathToStream writes for a
non-zero winding path, followed by two zero bytes. An outline that needs the
even-odd rule, or that cannot be read, stops the build naming the icon number
and its source; nothing is written then.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

ICON_COUNT = 326
PLACEHOLDERS = {0, 39} | set(range(265, 300))


class OutlineError(Exception):
    pass


# ---------------------------------------------------------------------------
# SVG path data

_token = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def _tokenize(d):
    pos = 0
    tokens = []
    for match in _token.finditer(d):
        gap = d[pos:match.start()]
        if gap.strip(" \t\r\n,"):
            raise OutlineError("unexpected %r in path data" % gap.strip())
        tokens.append(match.group(0))
        pos = match.end()
    if d[pos:].strip(" \t\r\n,"):
        raise OutlineError("unexpected %r in path data" % d[pos:].strip())
    return tokens


def _arc_flags(tokens, i):
    """Arc flags may be written together ("0 01" or "011.5"): splits them."""
    token = tokens[i]
    if token in ("0", "1"):
        return int(token), tokens
    if re.fullmatch(r"[01][-+.\d].*", token):
        tokens = tokens[:i] + [token[0], token[1:]] + tokens[i + 1:]
        return int(token[0]), tokens
    raise OutlineError("bad arc flag %r" % token)


def _arc_to_cubics(x1, y1, rx, ry, angle, large, sweep, x2, y2):
    """The endpoint arc as cubic curves (SVG implementation notes, F.6)."""
    if (x1, y1) == (x2, y2):
        return []
    rx, ry = abs(rx), abs(ry)
    if rx == 0 or ry == 0:
        return [("l", x2, y2)]
    phi = math.radians(angle)
    cos_phi, sin_phi = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    x1p = cos_phi * dx + sin_phi * dy
    y1p = -sin_phi * dx + cos_phi * dy
    scale = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry)
    if scale > 1:
        rx *= math.sqrt(scale)
        ry *= math.sqrt(scale)
    num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p
    den = rx * rx * y1p * y1p + ry * ry * x1p * x1p
    factor = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        factor = -factor
    cxp = factor * rx * y1p / ry
    cyp = -factor * ry * x1p / rx
    cx = cos_phi * cxp - sin_phi * cyp + (x1 + x2) / 2
    cy = sin_phi * cxp + cos_phi * cyp + (y1 + y2) / 2

    def angle_of(ux, uy, vx, vy):
        a = math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)
        return a

    theta1 = angle_of(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry)
    delta = angle_of((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry)
    if not sweep and delta > 0:
        delta -= 2 * math.pi
    elif sweep and delta < 0:
        delta += 2 * math.pi

    segments = max(1, int(math.ceil(abs(delta) / (math.pi / 2) - 1e-9)))
    step = delta / segments
    k = 4 / 3 * math.tan(step / 4)
    result = []

    def point(t):
        return (cx + rx * math.cos(t) * cos_phi - ry * math.sin(t) * sin_phi,
                cy + rx * math.cos(t) * sin_phi + ry * math.sin(t) * cos_phi)

    def derivative(t):
        return (-rx * math.sin(t) * cos_phi - ry * math.cos(t) * sin_phi,
                -rx * math.sin(t) * sin_phi + ry * math.cos(t) * cos_phi)

    t = theta1
    for s in range(segments):
        t2 = t + step
        p1, p2 = point(t), point(t2)
        d1, d2 = derivative(t), derivative(t2)
        end = (x2, y2) if s == segments - 1 else p2
        result.append(("b", p1[0] + k * d1[0], p1[1] + k * d1[1],
                       p2[0] - k * d2[0], p2[1] - k * d2[1], end[0], end[1]))
        t = t2
    return result


def parse_path(d):
    """SVG path data as a list of elements ("m", x, y), ("l", x, y),
    ("q", ...), ("b", ...) and ("c",), in absolute coordinates."""
    tokens = _tokenize(d)
    elements = []
    i = 0
    command = None
    x = y = 0.0
    start_x = start_y = 0.0
    last_control = None      # (kind, x, y): the previous curve's last control point
    open_subpath = False

    def number():
        nonlocal i
        if i >= len(tokens) or tokens[i][0].isalpha():
            raise OutlineError("missing number after %r" % command)
        value = float(tokens[i])
        i += 1
        return value

    def ensure_started():
        nonlocal open_subpath
        if not open_subpath:
            elements.append(("m", x, y))
            open_subpath = True

    while i < len(tokens):
        if tokens[i][0].isalpha():
            command = tokens[i]
            i += 1
        elif command is None:
            raise OutlineError("path data starts without a command")
        elif command in "Zz":
            raise OutlineError("numbers after a close command")

        relative = command.islower()
        c = command.upper()
        ox, oy = (x, y) if relative else (0.0, 0.0)

        if c == "M":
            x, y = ox + number(), oy + number()
            elements.append(("m", x, y))
            start_x, start_y = x, y
            open_subpath = True
            command = "l" if relative else "L"
            last_control = None
        elif c == "L":
            ensure_started()
            x, y = ox + number(), oy + number()
            elements.append(("l", x, y))
            last_control = None
        elif c == "H":
            ensure_started()
            x = ox + number()
            elements.append(("l", x, y))
            last_control = None
        elif c == "V":
            ensure_started()
            y = oy + number()
            elements.append(("l", x, y))
            last_control = None
        elif c == "C":
            ensure_started()
            x1, y1 = ox + number(), oy + number()
            x2, y2 = ox + number(), oy + number()
            x, y = ox + number(), oy + number()
            elements.append(("b", x1, y1, x2, y2, x, y))
            last_control = ("C", x2, y2)
        elif c == "S":
            ensure_started()
            if last_control and last_control[0] == "C":
                x1, y1 = 2 * x - last_control[1], 2 * y - last_control[2]
            else:
                x1, y1 = x, y
            x2, y2 = ox + number(), oy + number()
            x, y = ox + number(), oy + number()
            elements.append(("b", x1, y1, x2, y2, x, y))
            last_control = ("C", x2, y2)
        elif c == "Q":
            ensure_started()
            x1, y1 = ox + number(), oy + number()
            x, y = ox + number(), oy + number()
            elements.append(("q", x1, y1, x, y))
            last_control = ("Q", x1, y1)
        elif c == "T":
            ensure_started()
            if last_control and last_control[0] == "Q":
                x1, y1 = 2 * x - last_control[1], 2 * y - last_control[2]
            else:
                x1, y1 = x, y
            x, y = ox + number(), oy + number()
            elements.append(("q", x1, y1, x, y))
            last_control = ("Q", x1, y1)
        elif c == "A":
            ensure_started()
            rx, ry, angle = number(), number(), number()
            large, tokens = _arc_flags(tokens, i)
            i += 1
            sweep, tokens = _arc_flags(tokens, i)
            i += 1
            nx, ny = ox + number(), oy + number()
            elements.extend(_arc_to_cubics(x, y, rx, ry, angle, large, sweep, nx, ny))
            x, y = nx, ny
            last_control = None
        elif c == "Z":
            if open_subpath:
                elements.append(("c",))
            open_subpath = False
            x, y = start_x, start_y
            last_control = None
        else:
            raise OutlineError("unknown command %r" % command)

    if not elements:
        raise OutlineError("empty path data")
    return elements


# ---------------------------------------------------------------------------
# SVG files

def _parse_transform(text):
    matrix = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(a) for a in re.split(r"[\s,]+", args.strip()) if a]
        if name == "translate":
            m = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            m = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            a = math.radians(v[0])
            cx, cy = (v[1], v[2]) if len(v) == 3 else (0, 0)
            ca, sa = math.cos(a), math.sin(a)
            m = (ca, sa, -sa, ca, cx - ca * cx + sa * cy, cy - sa * cx - ca * cy)
        elif name == "matrix":
            m = tuple(v)
        else:
            raise OutlineError("unsupported transform %r" % name)
        a, b, c, d, e, f = matrix
        a2, b2, c2, d2, e2, f2 = m
        matrix = (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
                  a * e2 + c * f2 + e, b * e2 + d * f2 + f)
    return matrix


def _transform(elements, matrix):
    if matrix == (1.0, 0.0, 0.0, 1.0, 0.0, 0.0):
        return elements
    a, b, c, d, e, f = matrix
    result = []
    for element in elements:
        values = element[1:]
        mapped = []
        for k in range(0, len(values), 2):
            px, py = values[k], values[k + 1]
            mapped += [a * px + c * py + e, b * px + d * py + f]
        result.append((element[0],) + tuple(mapped))
    return result


def _circle_path(cx, cy, rx, ry):
    return ("M%r %r A%r %r 0 1 1 %r %r A%r %r 0 1 1 %r %r Z"
            % (cx + rx, cy, rx, ry, cx - rx, cy, rx, ry, cx + rx, cy))


def _rect_path(x, y, w, h, rx=0.0, ry=0.0):
    if rx <= 0 and ry <= 0:
        return "M%r %r H%r V%r H%r Z" % (x, y, x + w, y + h, x)
    rx = min(rx or ry, w / 2)
    ry = min(ry or rx, h / 2)
    return ("M%r %r H%r A%r %r 0 0 1 %r %r V%r A%r %r 0 0 1 %r %r H%r A%r %r 0 0 1 %r %r V%r A%r %r 0 0 1 %r %r Z"
            % (x + rx, y, x + w - rx, rx, ry, x + w, y + ry, y + h - ry, rx, ry, x + w - rx, y + h,
               x + rx, rx, ry, x, y + h - ry, y + ry, rx, ry, x + rx, y))


def read_svg(path):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise OutlineError("cannot read %s: %s" % (path, error))

    elements = []

    def visit(node, matrix, inherited_rule):
        tag = node.tag.split("}")[-1]
        rule = node.get("fill-rule") or inherited_rule
        style = node.get("style") or ""
        if "evenodd" in style or "evenodd" in (node.get("clip-rule") or ""):
            rule = "evenodd"
        matrix = _parse_transform(node.get("transform")) if node.get("transform") else matrix
        if tag in ("path", "circle", "ellipse", "rect", "polygon"):
            if rule == "evenodd":
                raise OutlineError("%s needs the even-odd rule" % os.path.basename(path))
            if node.get("fill") == "none" or node.get("stroke") not in (None, "none"):
                raise OutlineError("%s has a stroked or unfilled shape" % os.path.basename(path))
            g = lambda name: float(node.get(name, "0"))
            if tag == "path":
                d = node.get("d", "")
            elif tag == "circle":
                d = _circle_path(g("cx"), g("cy"), g("r"), g("r"))
            elif tag == "ellipse":
                d = _circle_path(g("cx"), g("cy"), g("rx"), g("ry"))
            elif tag == "rect":
                d = _rect_path(g("x"), g("y"), g("width"), g("height"), g("rx"), g("ry"))
            else:
                points = [float(v) for v in re.split(r"[\s,]+", node.get("points", "").strip()) if v]
                d = "M" + " ".join(repr(v) for v in points) + "Z"
            elements.extend(_transform(parse_path(d), matrix))
        elif tag not in ("svg", "g", "title", "desc", "defs"):
            raise OutlineError("%s: unsupported element <%s>" % (os.path.basename(path), tag))
        for child in node:
            visit(child, matrix, rule)

    visit(root, (1.0, 0.0, 0.0, 1.0, 0.0, 0.0), None)
    if not elements:
        raise OutlineError("%s holds no outline" % os.path.basename(path))
    return elements


# ---------------------------------------------------------------------------
# Our own pictograms: shapes on a 24-unit grid, all filled with the same
# orientation so that overlaps add up; a shape written with a leading "-" is
# reversed and cuts a hole where it lies on exactly one other shape.

def _polygon_path(points, reverse):
    area = sum(points[k][0] * points[(k + 1) % len(points)][1] - points[(k + 1) % len(points)][0] * points[k][1]
               for k in range(len(points)))
    if (area < 0) != reverse:
        points = points[::-1]
    return "M" + " L".join("%r %r" % p for p in points) + "Z"


def _reverse_path(d):
    """Reverses a closed path made of lines and arcs written by the helpers above."""
    elements = parse_path(d)
    subpaths, current = [], []
    for element in elements:
        if element[0] == "m":
            current = [element]
            subpaths.append(current)
        elif element[0] != "c":
            current.append(element)
    out = []
    for sub in subpaths:
        points = [(e[-2], e[-1]) for e in sub]
        out.append("M%r %r" % points[-1])
        for k in range(len(sub) - 1, 0, -1):
            e = sub[k]
            prev = points[k - 1]
            if e[0] == "b":
                out.append("C%r %r %r %r %r %r" % (e[3], e[4], e[1], e[2], prev[0], prev[1]))
            elif e[0] == "q":
                out.append("Q%r %r %r %r" % (e[1], e[2], prev[0], prev[1]))
            else:
                out.append("L%r %r" % prev)
        out.append("Z")
    return " ".join(out)


def _own_shape(words):
    reverse = words[0].startswith("-")
    kind = words[0].lstrip("-")
    v = [float(w) for w in words[1:]]

    def need(count):
        if len(v) != count:
            raise OutlineError("%s takes %d numbers, not %d" % (kind, count, len(v)))

    if kind == "circle":
        need(3)
        d = _circle_path(v[0], v[1], v[2], v[2])
    elif kind == "ellipse":
        need(4)
        d = _circle_path(v[0], v[1], v[2], v[3])
    elif kind == "ring":          # cx cy r width: a circle's outline
        need(4)
        d = _circle_path(v[0], v[1], v[2], v[2]) + " " + _reverse_path(_circle_path(v[0], v[1], v[2] - v[3], v[2] - v[3]))
    elif kind == "ering":         # cx cy rx ry width: an ellipse's outline
        need(5)
        d = _circle_path(v[0], v[1], v[2], v[3]) + " " + _reverse_path(_circle_path(v[0], v[1], v[2] - v[4], v[3] - v[4]))
    elif kind == "rect":
        need(4)
        d = _rect_path(*v)
    elif kind == "rrect":         # x y w h radius
        need(5)
        d = _rect_path(v[0], v[1], v[2], v[3], v[4], v[4])
    elif kind == "line":          # x1 y1 x2 y2 width: a stroke, done as its outline
        need(5)
        x1, y1, x2, y2, w = v
        length = math.hypot(x2 - x1, y2 - y1)
        if length == 0:
            raise OutlineError("line of zero length")
        nx, ny = -(y2 - y1) / length * w / 2, (x2 - x1) / length * w / 2
        return _polygon_path([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)], reverse)
    elif kind == "arc":           # cx cy r from to width: a stroked circular arc, degrees clockwise from 3 o'clock
        need(6)
        cx, cy, r, a0, a1, w = v
        steps = max(4, int(abs(a1 - a0) / 6))
        outer = [(cx + (r + w / 2) * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
                  cy + (r + w / 2) * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]
        inner = [(cx + (r - w / 2) * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
                  cy + (r - w / 2) * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps, -1, -1)]
        return _polygon_path(outer + inner, reverse)
    elif kind == "poly":
        if len(v) < 6 or len(v) % 2:
            raise OutlineError("poly takes at least three points")
        return _polygon_path([(v[k], v[k + 1]) for k in range(0, len(v), 2)], reverse)
    else:
        raise OutlineError("unknown shape %r" % kind)

    return _reverse_path(d) if reverse else d


def own_pictogram(text):
    elements = []
    for shape in text.split(";"):
        words = shape.split()
        if words:
            elements.extend(parse_path(_own_shape(words)))
    if not elements:
        raise OutlineError("no shapes")
    return elements


# ---------------------------------------------------------------------------
# Streams

def _packed(value):
    """The value as a little-endian float, moved by the least steps needed so
    that no byte of it reads "z": no byte of a stream is ever the even-odd
    marker, not even inside an operand."""
    bits = struct.unpack("<I", struct.pack("<f", value))[0]
    while b"z" in struct.pack("<I", bits):
        bits += 1
    return struct.pack("<I", bits)


def to_stream(elements):
    out = bytearray(b"n")
    sizes = {"m": 2, "l": 2, "q": 4, "b": 6, "c": 0}
    for element in elements:
        kind, values = element[0], element[1:]
        if len(values) != sizes[kind]:
            raise OutlineError("bad element %r" % (element,))
        if any(not math.isfinite(value) for value in values):
            raise OutlineError("coordinate is not finite")
        out += kind.encode("ascii")
        for value in values:
            out += _packed(value)
    out += b"e\0\0"
    return bytes(out)


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as table:
        for line_number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 2)
            if len(parts) < 3 or not parts[0].isdigit():
                raise OutlineError("%s:%d: expected '<number> <bi|mdi|own|same> <outline>'" % (path, line_number))
            number = int(parts[0])
            if number >= ICON_COUNT or number in PLACEHOLDERS:
                raise OutlineError("%s:%d: icon %d takes no outline" % (path, line_number, number))
            if number in rows:
                raise OutlineError("%s:%d: icon %d listed twice" % (path, line_number, number))
            rows[number] = (parts[1], parts[2].strip())
    missing = [n for n in range(ICON_COUNT) if n not in PLACEHOLDERS and n not in rows]
    if missing:
        raise OutlineError("%s: no outline for icon(s) %s" % (path, ", ".join(map(str, missing))))
    return rows


def build_streams(rows, bi_folder, mdi_folder):
    streams = {}
    for number in sorted(rows):
        source, outline = rows[number]
        try:
            if source == "bi":
                elements = read_svg(os.path.join(bi_folder, outline + ".svg"))
            elif source == "mdi":
                elements = read_svg(os.path.join(mdi_folder, outline + ".svg"))
            elif source == "own":
                elements = own_pictogram(outline)
            elif source == "same":
                continue
            else:
                raise OutlineError("unknown source %r" % source)
            streams[number] = to_stream(elements)
        except (OutlineError, ValueError, IndexError) as error:
            raise OutlineError("icon %d (%s %s): %s" % (number, source, outline[:60], error))
    for number, (source, outline) in rows.items():
        if source == "same":
            other = int(outline)
            if other not in streams:
                raise OutlineError("icon %d (same %s): that icon has no outline of its own" % (number, outline))
            streams[number] = streams[other]
    return streams


def _literal(data):
    lines, current = [], []
    for k, byte in enumerate(data):
        if k and k % 48 == 0:
            lines.append("".join(current))
            current = []
        current.append("\\%03o" % byte)
    lines.append("".join(current))
    return "\n    ".join('"%s"' % line for line in lines)


def _write(path, content):
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        out.write(content)
    os.replace(path + ".tmp", path)


def write_sources(streams, folder):
    header = """#pragma once

// Generated by make_icons.py from tools/resources/icons/outlines.txt: do not edit.

#include <cstddef>

/** The icon outlines as JUCE path streams, by icon number. */
namespace iconOutlines
{
struct Outline
{
    const char* data;   ///< the stream; "" for a placeholder
    std::size_t size;   ///< its bytes, the two closing zero bytes included; 0 for a placeholder
};

constexpr int count = %d;

/** Entry n is the outline of icon n. */
extern const Outline outlines[count];
} // namespace iconOutlines
""" % ICON_COUNT

    arrays = []
    names = {}
    for number in sorted(streams):
        data = streams[number]
        if data in names:
            continue
        name = "stream%03d" % number
        names[data] = name
        arrays.append("alignas (4) const char %s[%d] =\n    %s;\n" % (name, len(data) + 1, _literal(data)))

    entries = []
    for number in range(ICON_COUNT):
        if number in streams:
            entries.append("    { %s, %d }," % (names[streams[number]], len(streams[number])))
        else:
            entries.append('    { "", 0 },')

    source = ("// Generated by make_icons.py from tools/resources/icons/outlines.txt: do not edit.\n\n"
              "#include \"resources/IconOutlines.h\"\n\nnamespace iconOutlines\n{\nnamespace\n{\n"
              + "\n".join(arrays) + "} // namespace\n\nconst Outline outlines[count] = {\n"
              + "\n".join(entries) + "\n};\n} // namespace iconOutlines\n")

    os.makedirs(os.path.join(folder, "resources"), exist_ok=True)
    _write(os.path.join(folder, "resources", "IconOutlines.h"), header)
    _write(os.path.join(folder, "IconOutlines.cpp"), source)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        rows = read_table(argv[1])
        streams = build_streams(rows, argv[2], argv[3])
        write_sources(streams, argv[4])
    except OutlineError as error:
        print("make_icons: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
