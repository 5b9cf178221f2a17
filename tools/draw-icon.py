#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the Skarvel application icon: a sheet cut into three numbered pieces.

Writes ui/resources/icons/skarvel-{256,128,64,48,32,24,16}.png (RGBA,
transparent background) and skarvel.svg. Each size up to 64 has its own
hand-placed layout so that edges land on whole pixels; the small ones drop the
digits and keep coloured tabs. 128 and 256 are the 64 layout scaled by whole
numbers, and the SVG is the 64 layout as vector paths, so every size shows the
same picture. Only the standard library is used, and the output is
byte-for-byte stable.

    python3 tools/draw-icon.py
"""

import dataclasses
import math
import struct
import zlib
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT_DIR = ROOT / "ui" / "resources" / "icons"

# Samples per pixel along each axis; 8x8 gives 64 coverage levels.
SUPERSAMPLE = 8

# Palette, RGBA with alpha in 0..1.
OUTLINE = (0x33, 0x3C, 0x48, 1.0)
PAPER = (0xFB, 0xFB, 0xF8, 1.0)
FOLD = (0xD3, 0xD9, 0xE1, 1.0)
TEXT = (0x9C, 0xA6, 0xB3, 1.0)
TAB = (0x2C, 0x7B, 0xDA, 1.0)
TAB_EDGE = (0x17, 0x4F, 0x9C, 1.0)
DIGIT = (0xFF, 0xFF, 0xFF, 1.0)
CUT = (0xE2, 0x32, 0x2A, 1.0)
STEEL = (0xC4, 0xCC, 0xD6, 1.0)

# Scissors geometry in scissors units (pixels at scale 1), from the pivot.
BLADE_LENGTH = 12
BLADE_OPEN = 2.0        # tip off the cut: small, so the blades slip into the gap
BLADE_WIDTH = (0.5, 2.8)  # at the tip, at the pivot
SHANK_END = (4, 3.4)
SHANK_WIDTH = 1.8
RING_CENTRE = (6.5, 4.6)
RING_RADII = (3.8, 1.5)
PIVOT_RADIUS = 0.7
# Dark rim around the blades, in pixels, so they show on any panel colour.
BLADE_EDGE = 0.7

# 3x5 digits, enough to read "1 2 3" on a tab.
GLYPHS = {
    "1": [".#.",
          "##.",
          ".#.",
          ".#.",
          "###"],
    "2": ["###",
          "..#",
          "###",
          "#..",
          "###"],
    "3": ["###",
          "..#",
          ".##",
          "..#",
          "###"],
}


@dataclass
class Layout:
    """Pixel geometry of one icon size; y grows downwards."""
    size: int
    rows: list          # (top, bottom) of each piece
    left: list          # left edge of each piece (the middle one is pulled aside)
    width: float        # width of every piece
    outline: float      # paper outline thickness
    fold: float         # folded corner of the top piece, 0 for none
    text_thick: float   # thickness of a text line
    text_rows: list     # per piece: (offset from top, fraction of the full line)
    text_pad: tuple     # (from the left edge, from the right edge)
    tab: tuple          # (width, height, how far it sticks out on the left)
    tab_radius: float
    tab_edge: float     # tab outline thickness, 0 for a flat tab
    digit: tuple        # (cell width, heights of the five rows), None for no digits
    cut_thick: float
    cut_dash: tuple     # (dash, space); (0, 0) draws a solid line
    cut_span: tuple     # (x from, x to) of the cut lines
    scissors: tuple = None   # (pivot x, pivot y, scale) on the top cut line
    blade_edge: float = BLADE_EDGE


LAYOUTS = [
    Layout(size=64,
           rows=[(4, 20), (24, 40), (44, 60)],
           left=[12, 8, 12], width=36,
           outline=2, fold=9,
           text_thick=2,
           text_rows=[[(5, 0.78), (10, 1.0)], [(4, 1.0), (10, 0.9)], [(4, 1.0), (10, 0.6)]],
           text_pad=(9, 5),
           tab=(12, 14, 7), tab_radius=3, tab_edge=1,
           digit=(2, [2, 2, 2, 2, 2]),
           cut_thick=2, cut_dash=(4, 2), cut_span=(1, 63),
           scissors=(54, 22, 0.85)),
    Layout(size=48,
           rows=[(2, 15), (18, 31), (34, 47)],
           left=[9, 6, 9], width=27,
           outline=2, fold=7,
           text_thick=2,
           text_rows=[[(4, 0.75), (8, 1.0)], [(3, 1.0), (8, 0.9)], [(3, 1.0), (8, 0.6)]],
           text_pad=(7, 4),
           tab=(10, 13, 6), tab_radius=2, tab_edge=1,
           digit=(2, [2, 2, 1, 2, 2]),
           cut_thick=1, cut_dash=(3, 1), cut_span=(1, 47),
           scissors=(40.5, 16.5, 0.65)),
    Layout(size=32,
           rows=[(1, 9), (12, 20), (23, 31)],
           left=[7, 5, 7], width=20,
           outline=1, fold=5,
           text_thick=1,
           text_rows=[[(2, 0.7), (5, 1.0)], [(2, 1.0), (5, 0.85)], [(2, 1.0), (5, 0.6)]],
           text_pad=(5, 3),
           tab=(5, 7, 4), tab_radius=1, tab_edge=0,
           digit=(1, [1, 1, 1, 1, 1]),
           cut_thick=1, cut_dash=(2, 1), cut_span=(0, 32)),
    Layout(size=24,
           rows=[(2, 7), (10, 15), (18, 23)],
           left=[6, 4, 6], width=15,
           outline=1, fold=3,
           text_thick=1,
           text_rows=[[(2, 1.0)], [(2, 1.0)], [(2, 0.7)]],
           text_pad=(4, 3),
           tab=(4, 5, 3), tab_radius=1, tab_edge=0, digit=None,
           cut_thick=1, cut_dash=(2, 1), cut_span=(0, 24)),
    Layout(size=16,
           rows=[(1, 5), (6, 10), (11, 15)],
           left=[4, 2, 4], width=10,
           outline=1, fold=2,
           text_thick=1,
           text_rows=[[], [], []],
           text_pad=(3, 2),
           tab=(3, 4, 2), tab_radius=0, tab_edge=0, digit=None,
           cut_thick=1, cut_dash=(1, 1), cut_span=(0, 16)),
]


def scaled(lay, factor):
    """The layout at factor times its size; a whole factor keeps edges on whole pixels."""
    def times(value):
        if isinstance(value, (int, float)):
            return value * factor
        if isinstance(value, (list, tuple)):
            return type(value)(times(item) for item in value)
        return value
    fields = {field.name: times(getattr(lay, field.name)) for field in dataclasses.fields(lay)}
    # A text line's length is a fraction of the piece, not a distance.
    fields["text_rows"] = [[(offset * factor, fraction) for offset, fraction in rows]
                           for rows in lay.text_rows]
    return Layout(**fields)


LARGEST_DRAWN = LAYOUTS[0]
RASTER_LAYOUTS = [scaled(LARGEST_DRAWN, 4), scaled(LARGEST_DRAWN, 2)] + LAYOUTS


# ---------------------------------------------------------------- shapes
# A shape is a list of closed contours, each a list of (x, y) points;
# contours are filled even-odd, so an inner contour cuts a hole.

def rect(x0, y0, x1, y1):
    return [[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]]


def rounded_rect(x0, y0, x1, y1, r, steps=8):
    if r <= 0:
        return rect(x0, y0, x1, y1)
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0),
               (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    points = []
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [points]


def circle(cx, cy, r, steps=32):
    return [[(cx + r * math.cos(2 * math.pi * i / steps),
              cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]]


def ring(cx, cy, outer, inner):
    return circle(cx, cy, outer) + circle(cx, cy, inner)


def bar(a, b, width_a, width_b, extend=0):
    """A straight strip from a to b, tapering from width_a to width_b;
    extend lengthens it at both ends."""
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    ax, ay, bx, by = ax - ux * extend, ay - uy * extend, bx + ux * extend, by + uy * extend
    nx, ny = -uy / 2, ux / 2
    return [[(ax + nx * width_a, ay + ny * width_a), (bx + nx * width_b, by + ny * width_b),
             (bx - nx * width_b, by - ny * width_b), (ax - nx * width_a, ay - ny * width_a)]]


def sheet(x0, y0, x1, y1, fold):
    """A paper piece; with fold > 0 its top right corner is turned down."""
    if fold <= 0:
        return rect(x0, y0, x1, y1)
    return [[(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]]


def fold_flap(x1, y0, fold):
    return [[(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)]]


def inset(shape, d):
    """Shrinks each convex contour by d on every side."""
    out = []
    for contour in shape:
        if signed_area(contour) < 0:
            contour = contour[::-1]   # the normals below assume clockwise on screen
        n = len(contour)
        lines = []
        for i in range(n):
            (ax, ay), (bx, by) = contour[i], contour[(i + 1) % n]
            length = math.hypot(bx - ax, by - ay)
            nx, ny = -(by - ay) / length, (bx - ax) / length   # points inwards
            lines.append(((ax + nx * d, ay + ny * d), (bx - ax, by - ay)))
        points = []
        for i in range(n):
            points.append(intersect(lines[i - 1], lines[i]))
        out.append(points)
    return out


def signed_area(contour):
    n = len(contour)
    return sum(contour[i][0] * contour[(i + 1) % n][1] - contour[(i + 1) % n][0] * contour[i][1]
               for i in range(n)) / 2


def intersect(line_a, line_b):
    (px, py), (dx, dy) = line_a
    (qx, qy), (ex, ey) = line_b
    denom = dx * ey - dy * ex
    t = ((qx - px) * ey - (qy - py) * ex) / denom
    return (px + t * dx, py + t * dy)


def glyph(char, x0, y0, cell_w, row_heights):
    """The cells of one digit as rectangles; rows may differ in height."""
    shape = []
    top = y0
    for bits, height in zip(GLYPHS[char], row_heights):
        for col, bit in enumerate(bits):
            if bit == "#":
                shape += rect(x0 + col * cell_w, top, x0 + (col + 1) * cell_w, top + height)
        top += height
    return shape


def dashed_line(x0, x1, y, thick, dash, space):
    """A horizontal line centred on y; dashes start at x0."""
    if dash <= 0:
        return rect(x0, y - thick / 2, x1, y + thick / 2)
    shape = []
    x = x0
    while x < x1:
        shape += rect(x, y - thick / 2, min(x + dash, x1), y + thick / 2)
        x += dash + space
    return shape


# ---------------------------------------------------------------- raster

class Canvas:
    """Premultiplied RGBA samples at SUPERSAMPLE times the icon size."""

    def __init__(self, size):
        self.size = size
        self.side = size * SUPERSAMPLE
        count = self.side * self.side
        self.r = [0.0] * count
        self.g = [0.0] * count
        self.b = [0.0] * count
        self.a = [0.0] * count

    def fill(self, shape, colour):
        red, green, blue, alpha = colour
        red, green, blue = red * alpha, green * alpha, blue * alpha
        keep = 1.0 - alpha
        side = self.side
        edges = [(contour[i], contour[(i + 1) % len(contour)])
                 for contour in shape for i in range(len(contour))]
        for j in range(side):
            y = (j + 0.5) / SUPERSAMPLE
            crossings = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= y) != (by <= y):
                    crossings.append(ax + (y - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for k in range(0, len(crossings) - 1, 2):
                # Samples whose centres fall inside [from, to).
                first = max(0, math.ceil(crossings[k] * SUPERSAMPLE - 0.5))
                last = min(side, math.ceil(crossings[k + 1] * SUPERSAMPLE - 0.5))
                for i in range(j * side + first, j * side + last):
                    self.r[i] = red + self.r[i] * keep
                    self.g[i] = green + self.g[i] * keep
                    self.b[i] = blue + self.b[i] * keep
                    self.a[i] = alpha + self.a[i] * keep

    def pixels(self):
        """Box-filters the samples down to rows of straight RGBA bytes."""
        ss, side = SUPERSAMPLE, self.side
        rows = []
        for py in range(self.size):
            row = bytearray()
            for px in range(self.size):
                r = g = b = a = 0.0
                for sy in range(py * ss, (py + 1) * ss):
                    base = sy * side + px * ss
                    for i in range(base, base + ss):
                        r += self.r[i]
                        g += self.g[i]
                        b += self.b[i]
                        a += self.a[i]
                row += bytes(straight(r, g, b, a))
            rows.append(bytes(row))
        return rows


def straight(r, g, b, a):
    if a <= 0:
        return (0, 0, 0, 0)
    return (clamp_byte(r / a), clamp_byte(g / a), clamp_byte(b / a),
            clamp_byte(255 * a / SUPERSAMPLE ** 2))


def clamp_byte(v):
    return max(0, min(255, int(v + 0.5)))


# ---------------------------------------------------------------- vector

class VectorCanvas:
    """Collects each fill as an even-odd SVG path, in painting order."""

    def __init__(self, size):
        self.size = size
        self.paths = []

    def fill(self, shape, colour):
        data = " ".join("M" + " L".join(f"{number(x)} {number(y)}" for x, y in contour) + " Z"
                        for contour in shape)
        red, green, blue, alpha = colour
        paint = f'fill="#{red:02x}{green:02x}{blue:02x}"'
        if alpha < 1:
            paint += f' fill-opacity="{number(alpha)}"'
        self.paths.append(f'  <path {paint} fill-rule="evenodd" d="{data}"/>')

    def svg_bytes(self):
        side = self.size
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}"'
                f' viewBox="0 0 {side} {side}">')
        return "\n".join([head] + self.paths + ["</svg>", ""]).encode("ascii")


def number(value):
    """Three decimals at most, no trailing zeros, never "-0": the same text on every run."""
    text = f"{round(value, 3) + 0.0:.3f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


# ---------------------------------------------------------------- PNG

def png_bytes(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)   # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)                  # filter: none
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- artwork

def draw(lay, canvas):
    draw_cuts(canvas, lay)
    for index, (top, bottom) in enumerate(lay.rows):
        draw_piece(canvas, lay, index, lay.left[index], top, bottom)
    if lay.scissors:
        draw_scissors(canvas, *lay.scissors, lay.blade_edge)
    return canvas


def draw_cuts(canvas, lay):
    """Red dashed lines through the gaps between the pieces."""
    dash, space = lay.cut_dash
    for n, ((_, above), (below, _)) in enumerate(zip(lay.rows, lay.rows[1:])):
        y = (above + below) / 2
        if lay.cut_thick % 2 == 1 and y == int(y):
            y += 0.5   # keep an odd-width line on whole pixels
        end = lay.cut_span[1]
        if n == 0 and lay.scissors:
            end = lay.scissors[0] - BLADE_LENGTH * lay.scissors[2]   # the blades go on from here
        canvas.fill(dashed_line(lay.cut_span[0], end, y, lay.cut_thick, dash, space), CUT)


def draw_piece(canvas, lay, index, x0, top, bottom):
    x1 = x0 + lay.width
    fold = lay.fold if index == 0 else 0
    outer = sheet(x0, top, x1, bottom, fold)
    canvas.fill(outer, OUTLINE)
    canvas.fill(inset(outer, lay.outline), PAPER)
    if fold:
        flap = fold_flap(x1, top, fold)
        canvas.fill(flap, OUTLINE)
        canvas.fill(inset(flap, lay.outline * 0.75), FOLD)   # a lighter crease line
    draw_text(canvas, lay, index, x0, x1, top)
    draw_tab(canvas, lay, index, x0, top, bottom)


def draw_text(canvas, lay, index, x0, x1, top):
    start, end = x0 + lay.text_pad[0], x1 - lay.text_pad[1]
    for offset, fraction in lay.text_rows[index]:
        y = top + offset
        stop = start + (end - start) * fraction
        canvas.fill(rect(start, y, round(stop), y + lay.text_thick), TEXT)


def draw_tab(canvas, lay, index, x0, top, bottom):
    """The number tag hanging over the piece's left edge."""
    width, height, overhang = lay.tab
    tx = x0 - overhang
    ty = top + ((bottom - top) - height) // 2
    shape = rounded_rect(tx, ty, tx + width, ty + height, lay.tab_radius)
    if lay.tab_edge:
        canvas.fill(shape, TAB_EDGE)
        inner = rounded_rect(tx + lay.tab_edge, ty + lay.tab_edge,
                             tx + width - lay.tab_edge, ty + height - lay.tab_edge,
                             max(0, lay.tab_radius - lay.tab_edge))
        canvas.fill(inner, TAB)
    else:
        canvas.fill(shape, TAB)
    if lay.digit:
        cell_w, row_heights = lay.digit
        gx = tx + (width - 3 * cell_w) // 2
        gy = ty + (height - sum(row_heights)) // 2
        canvas.fill(glyph(str(index + 1), gx, gy, cell_w, row_heights), DIGIT)


def draw_scissors(canvas, px, py, scale, edge):
    """Open scissors at the end of the top cut: steel blades, red handles."""
    for sign in (1, -1):
        # A blade runs from its tip to the pivot, its shank on to the opposite ring.
        tip = (px - BLADE_LENGTH * scale, py - sign * BLADE_OPEN * scale)
        hub = (px + SHANK_END[0] * scale, py + sign * SHANK_END[1] * scale)
        blade = (tip, (px, py), BLADE_WIDTH[0] * scale, BLADE_WIDTH[1] * scale)
        shank = ((px, py), hub, SHANK_WIDTH * scale, SHANK_WIDTH * scale)
        rim = 2 * edge
        for a, b, wa, wb in (blade, shank):
            canvas.fill(bar(a, b, wa + rim, wb + rim, edge), OUTLINE)
        for a, b, wa, wb in (blade, shank):
            canvas.fill(bar(a, b, wa, wb), STEEL)
    for sign in (1, -1):
        cx, cy = px + RING_CENTRE[0] * scale, py + sign * RING_CENTRE[1] * scale
        canvas.fill(ring(cx, cy, RING_RADII[0] * scale, RING_RADII[1] * scale), CUT)
    canvas.fill(circle(px, py, PIVOT_RADIUS * scale, 12), OUTLINE)


def main():
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for lay in RASTER_LAYOUTS:
        path = OUT_DIR / f"skarvel-{lay.size}.png"
        path.write_bytes(png_bytes(lay.size, draw(lay, Canvas(lay.size)).pixels()))
        print(path.relative_to(ROOT))
    vector = VectorCanvas(LARGEST_DRAWN.size)
    path = OUT_DIR / "skarvel.svg"
    path.write_bytes(draw(LARGEST_DRAWN, vector).svg_bytes())
    print(path.relative_to(ROOT))


if __name__ == "__main__":
    main()
