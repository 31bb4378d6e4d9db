#!/usr/bin/env python3
"""Draws the program's artwork: the logo picture and the program icon.

    python3 resources/art/draw_art.py resources/

writes logo.gif (321 x 246, GIF89a, 256-colour global palette, one frame),
icon.png (48 x 48 RGBA) and icon-256.png (the icon enlarged for desktops)
into the given folder, and for screens at twice the density the same
drawings rendered twice as fine: logo@2x.png (642 x 492 RGBA) and
icon@2x.png (96 x 96 RGBA). Everything is computed here with the standard library
only, and the output is the same byte for byte on every run.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Small helpers

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return (lerp(c0[0], c1[0], t), lerp(c0[1], c1[1], t), lerp(c0[2], c1[2], t))


def ramp(stops, t):
    """Colour at t on a gradient given as [(position, (r, g, b)), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


def hash2(x, y, seed):
    """Integer lattice hash in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def value_noise(x, y, seed):
    xi, yi = math.floor(x), math.floor(y)
    fx, fy = x - xi, y - yi
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = lerp(hash2(xi, yi, seed), hash2(xi + 1, yi, seed), fx)
    b = lerp(hash2(xi, yi + 1, seed), hash2(xi + 1, yi + 1, seed), fx)
    return lerp(a, b, fy)


class Rng:
    """xorshift32: a tiny generator whose sequence never changes."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()


# ---------------------------------------------------------------------------
# Raster primitives

class Canvas:
    """w x h device pixels; `scale` device pixels per pixel of the drawing's
    own coordinates, in which every shape below is laid out."""

    def __init__(self, w, h, scale=1):
        self.w, self.h = w, h
        self.s = scale
        self.r = [0.0] * (w * h)
        self.g = [0.0] * (w * h)
        self.b = [0.0] * (w * h)

    def over(self, i, c, a):
        if a <= 0.0:
            return
        self.r[i] += (c[0] - self.r[i]) * a
        self.g[i] += (c[1] - self.g[i]) * a
        self.b[i] += (c[2] - self.b[i]) * a

    def add(self, i, c, a):
        self.r[i] += c[0] * a
        self.g[i] += c[1] * a
        self.b[i] += c[2] * a

    def rgb_bytes(self):
        out = []
        for r, g, b in zip(self.r, self.g, self.b):
            out.append((int(clamp(r, 0, 255) + 0.5), int(clamp(g, 0, 255) + 0.5),
                        int(clamp(b, 0, 255) + 0.5)))
        return out


def raster_polygons(polys, w, h, ss=4):
    """Coverage (0..1) per pixel of the union of polygons, ss x ss samples."""
    cov = [0.0] * (w * h)
    if not polys:
        return cov
    ymin = max(0, int(math.floor(min(y for p in polys for _, y in p) * ss)))
    ymax = min(h * ss, int(math.ceil(max(y for p in polys for _, y in p) * ss)))
    xmin = max(0, int(math.floor(min(x for p in polys for x, _ in p))))
    xmax = min(w, int(math.ceil(max(x for p in polys for x, _ in p))) + 1)
    edges = []
    for p in polys:
        n = len(p)
        edges.append([(p[i], p[(i + 1) % n]) for i in range(n)])
    weight = 1.0 / (ss * ss)
    for sy in range(ymin, ymax):
        yc = (sy + 0.5) / ss
        row = bytearray(w * ss)
        for pe in edges:
            xs = []
            for (x0, y0), (x1, y1) in pe:
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                sa = max(0, math.ceil(a * ss - 0.5))
                sb = min(w * ss, math.ceil(b * ss - 0.5))
                if sb > sa:
                    row[sa:sb] = b"\x01" * (sb - sa)
        base = (sy // ss) * w
        for px in range(xmin, xmax):
            n = sum(row[px * ss:(px + 1) * ss])
            if n:
                cov[base + px] += n * weight
    return cov


def _dt1d(f):
    """Lower envelope of parabolas: squared distances along one line."""
    n = len(f)
    v = [0] * n
    z = [0.0] * (n + 1)
    k = 0
    z[0], z[1] = -1e30, 1e30
    for q in range(1, n):
        s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k])
        while s <= z[k]:
            k -= 1
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2 * q - 2 * v[k])
        k += 1
        v[k] = q
        z[k] = s
        z[k + 1] = 1e30
    d = [0.0] * n
    k = 0
    for q in range(n):
        while z[k + 1] < q:
            k += 1
        d[q] = (q - v[k]) ** 2 + f[v[k]]
    return d


def distance_to(mask, w, h):
    """Euclidean distance from every pixel to the nearest pixel set in mask."""
    big = 1e12
    f = [0.0 if m else big for m in mask]
    for x in range(w):
        col = _dt1d(f[x::w])
        for y in range(h):
            f[y * w + x] = col[y]
    for y in range(h):
        f[y * w:(y + 1) * w] = _dt1d(f[y * w:(y + 1) * w])
    return [math.sqrt(v) for v in f]


# ---------------------------------------------------------------------------
# Fonts

# The product name: a 5 x 7 bitmap font, one stroke per cell.
TITLE_FONT = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#...#", "#..#.", ".##.#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#..#.", "#...#", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
}


def bitmap_polys(rows, x0, y0, cw, ch, sw, sh):
    """Rectangles for the set cells of a bitmap glyph, cells cw x ch apart
    and sw x sh large (larger cells overlap and make bolder strokes)."""
    polys = []
    for j, row in enumerate(rows):
        i = 0
        while i < len(row):
            if row[i] != "#":
                i += 1
                continue
            k = i
            while k < len(row) and row[k] == "#":
                k += 1
            xa = x0 + i * cw
            xb = x0 + (k - 1) * cw + sw
            ya, yb = y0 + j * ch, y0 + j * ch + sh
            polys.append([(xa, ya), (xb, ya), (xb, yb), (xa, yb)])
            i = k
    return polys


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# The word mark: block capitals built from polygons on a grid 9 units high
# with strokes 2 units wide; K is the size of the cut-off corners.
K = 0.8


def _top_bar(w):
    return [(K, 0), (w - K, 0), (w, K), (w, 2), (0, 2), (0, K)]


def _bottom_bar(w):
    return [(0, 7), (w, 7), (w, 9 - K), (w - K, 9), (K, 9), (0, 9 - K)]


MARK_FONT = {
    "G": (7, [_top_bar(7), rect(5, 2, 7, 3.1), rect(0, 2, 2, 7), _bottom_bar(7),
              rect(3.4, 4.3, 7, 6.1), rect(5, 6.1, 7, 7)]),
    "A": (7, [_top_bar(7), rect(0, 2, 2, 9), rect(5, 2, 7, 9), rect(2, 4.2, 5, 6.0)]),
    "M": (9, [[(0, K), (K, 0), (2, 0), (2, 9), (0, 9)],
              [(7, 0), (9 - K, 0), (9, K), (9, 9), (7, 9)],
              [(2, 0), (4.5, 3.0), (7, 0), (7, 2.7), (4.5, 5.9), (2, 2.7)]]),
    "E": (6.5, [[(K, 0), (6.5, 0), (6.5, 2), (0, 2), (0, K)], rect(0, 2, 2, 7),
                rect(2, 3.6, 5.4, 5.4), [(0, 7), (6.5, 7), (6.5, 9), (K, 9), (0, 9 - K)]]),
    "N": (8, [[(0, K), (K, 0), (2, 0), (2, 9), (0, 9)],
              [(6, 0), (8, 0), (8, 9 - K), (8 - K, 9), (6, 9)],
              [(0.9, 0), (3.0, 0), (7.1, 9), (5.0, 9)]]),
    "I": (5, [rect(0, 0, 5, 2), rect(1.5, 2, 3.5, 7), rect(0, 7, 5, 9)]),
}
MARK_GAP = 0.9


def mark_width(word):
    return sum(MARK_FONT[c][0] for c in word) + MARK_GAP * (len(word) - 1)


def mark_polys(word, x0, y0, unit, slant):
    """Polygons per letter of a word, sheared by slant (right-leaning)."""
    letters = []
    x = 0.0
    for c in word:
        wdt, polys = MARK_FONT[c]
        out = []
        for p in polys:
            out.append([(x0 + (x + px) * unit + (9 - py) * unit * slant, y0 + py * unit)
                        for px, py in p])
        letters.append(out)
        x += wdt + MARK_GAP
    return letters


# ---------------------------------------------------------------------------
# The logo

LOGO_W, LOGO_H = 321, 246


def scaled(polys, s):
    """Polygons in drawing coordinates taken to device pixels."""
    return [[(x * s, y * s) for x, y in p] for p in polys]


def bevel(inside, w, x, y, depth, s=1):
    """Light falling from the upper left on a stroke whose surface rises
    over its outer depth pixels (inside: distance to the stroke's edge, in
    device pixels, s of them to a drawing pixel). Positive on slopes that
    face the light, negative on the others."""
    def height(xx, yy):
        return min(inside[yy * w + xx] / s, depth) / depth
    return height(x + s, y + s) - height(x - s, y - s)


def draw_title(cv, text, cy):
    s = cv.s
    w, h = cv.w // s, cv.h // s
    cw, ch, gap = 5, 5, 3
    sw, sh = 6, 6  # cells overlap their neighbours: bolder strokes
    total = len(text) * (4 * cw + sw) + (len(text) - 1) * gap
    x0 = (w - total) // 2
    top = cy
    polys = []
    x = x0
    for c in text:
        polys += bitmap_polys(TITLE_FONT[c], x, top, cw, ch, sw, sh)
        x += 4 * cw + sw + gap
    W, H = cv.w, cv.h
    cov = raster_polygons(scaled(polys, s), W, H)
    mask = [c >= 0.5 for c in cov]
    inside = distance_to([not m for m in mask], W, H)
    outside = distance_to(mask, W, H)
    height = 6 * ch + sh
    stops = [(0.00, (255, 240, 160)), (0.22, (230, 200, 86)), (0.48, (184, 156, 48)),
             (0.54, (108, 98, 22)), (0.70, (150, 132, 36)), (1.00, (214, 184, 70))]
    for y in range(max(0, (top - 4) * s), min(H, (top + height + 5) * s)):
        for x in range(max(0, (x0 - 4) * s), min(W, (x0 + total + 5) * s)):
            i = y * W + x
            d = outside[i] / s
            if cov[i] < 1.0 and d < 3.0:
                # A dark olive rim separates the letters from the black ground.
                cv.over(i, (58, 52, 10), (1.0 - smoothstep(1.0, 2.6, d)) * 0.9)
            if cov[i] <= 0.0:
                continue
            t = ((y + 0.5) / s - top) / height
            base = ramp(stops, t + 0.06 * (value_noise(x / (9.0 * s), y / (9.0 * s), 7) - 0.5))
            n = (0.7 * value_noise(x / (4.0 * s), y / (4.0 * s), 11)
                 + 0.3 * value_noise(x / (1.7 * s), y / (1.7 * s), 13))
            grain = hash2(x // s, y // s, 17) - 0.5
            k = 0.80 + 0.38 * n + 0.10 * grain
            light = bevel(inside, W, x, y, 2.5, s)
            k *= 1.0 + 0.55 * light
            c = (base[0] * k, base[1] * k, base[2] * k)
            if light > 0.2:
                c = mix(c, (255, 246, 200), 0.35 * (light - 0.2))
            cv.over(i, c, cov[i])
    return top + height


def lightning_path(rng, start, end, bow, rough, levels=4):
    """A jagged polyline from start to end, bowing sideways by bow."""
    (sx, sy), (ex, ey) = start, end
    dx, dy = ex - sx, ey - sy
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    n = 4
    pts = []
    for k in range(n + 1):
        t = k / n
        off = bow * 4 * t * (1 - t)
        pts.append((sx + dx * t + nx * off, sy + dy * t + ny * off))
    # Midpoint displacement: every level halves the segments and kinks them.
    for _ in range(levels):
        out = [pts[0]]
        for a, b in zip(pts, pts[1:]):
            vx, vy = b[0] - a[0], b[1] - a[1]
            seg = math.hypot(vx, vy) or 1.0
            o = rng.uniform(-1, 1) * seg * rough
            out += [((a[0] + b[0]) / 2 - vy / seg * o, (a[1] + b[1]) / 2 + vx / seg * o), b]
        pts = out
    return pts


def draw_bolt(cv, pts, width, bright):
    w, h, s = cv.w, cv.h, cv.s
    pts = [(x * s, y * s) for x, y in pts]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    pad = 6 * s
    x0, x1 = max(0, int(min(xs)) - pad), min(w, int(max(xs)) + pad + 1)
    y0, y1 = max(0, int(min(ys)) - pad), min(h, int(max(ys)) + pad + 1)
    segs = []
    n = len(pts) - 1
    for k, (a, b) in enumerate(zip(pts, pts[1:])):
        vx, vy = b[0] - a[0], b[1] - a[1]
        ll = vx * vx + vy * vy or 1e-9
        segs.append((a[0], a[1], vx, vy, ll, k / n, (k + 1) / n))
    core_col = (200, 230, 255)
    glow_col = (30, 90, 255)
    for y in range(y0, y1):
        py = y + 0.5
        for x in range(x0, x1):
            px = x + 0.5
            best, bt = 1e9, 0.0
            for ax, ay, vx, vy, ll, t0, t1 in segs:
                u = clamp(((px - ax) * vx + (py - ay) * vy) / ll)
                ddx, ddy = px - ax - vx * u, py - ay - vy * u
                dd = ddx * ddx + ddy * ddy
                if dd < best:
                    best, bt = dd, lerp(t0, t1, u)
            d = math.sqrt(best) / s
            taper = width * (1.0 - 0.65 * bt)
            core = clamp(1.0 - (d - 0.45 * taper) / 0.8) * (1.0 - 0.45 * bt)
            glow = math.exp(-(d * d) / (2.0 * (1.6 * taper + 0.5) ** 2)) * 0.8 * (1.0 - 0.5 * bt)
            if core > 0 or glow > 0.01:
                i = y * w + x
                cv.add(i, glow_col, glow * bright)
                cv.add(i, core_col, core * bright)


def draw_mark(cv, top_limit):
    s = cv.s
    w, h = cv.w // s, cv.h // s
    W, H = cv.w, cv.h
    unit, slant = 6.0, 0.10
    line_gap = 2.2 * unit
    words = ["GAME", "GENIE"]
    lh = 9 * unit
    block_h = 2 * lh + line_gap
    top = top_limit + ((h - top_limit) - block_h) / 2.0 - 4
    letters = []  # (polygons, is_initial)
    for row, word in enumerate(words):
        wd = mark_width(word) * unit + 9 * unit * slant
        x0 = (w - wd) / 2.0
        y0 = top + row * (lh + line_gap)
        for k, lp in enumerate(mark_polys(word, x0, y0, unit, slant)):
            letters.append((lp, k == 0))
    all_polys = [p for lp, _ in letters for p in lp]
    cov = raster_polygons(scaled(all_polys, s), W, H)
    mask = [c >= 0.5 for c in cov]
    outside = distance_to(mask, W, H)
    inside = distance_to([not m for m in mask], W, H)
    yellow_cov = raster_polygons(scaled([p for lp, ini in letters if ini for p in lp], s), W, H)

    # Lightning first, so the halo and the letters sit on top of its roots.
    xs = [x for p in all_polys for x, _ in p]
    bx0, bx1 = min(xs), max(xs)
    by0, by1 = top, top + block_h
    rng = Rng(0x51A7E)
    bolts = [
        # (start, end, bow, roughness, width)
        ((bx0 + 8, by0 + 16), (10, by0 - 14), -12, 0.32, 1.0),
        ((bx0 + 3, by0 + lh + 6), (5, by0 + lh + 34), 12, 0.32, 1.0),
        ((bx0 + 10, by1 - 4), (bx0 - 22, h - 3), -8, 0.32, 0.9),
        ((bx1 - 8, by0 + 16), (w - 10, by0 - 14), 12, 0.32, 1.0),
        ((bx1 - 3, by0 + lh + 6), (w - 5, by0 + lh + 34), -12, 0.32, 1.0),
        ((w / 2 - 40, by0 + 4), (w / 2 - 84, by0 - 22), -6, 0.32, 0.8),
        ((w / 2 + 40, by0 + 4), (w / 2 + 84, by0 - 22), 6, 0.32, 0.8),
        ((w / 2 - 16, by1 - 2), (w / 2 - 56, h - 3), -8, 0.32, 0.85),
        ((w / 2 + 44, by1 - 2), (w / 2 + 76, h - 3), 8, 0.32, 0.85),
    ]
    for start, end, bow, rough, width in bolts:
        pts = lightning_path(rng, start, end, bow, rough)
        draw_bolt(cv, pts, width, 1.0)
        # One or two forks off the main arc.
        for _ in range(1 + int(rng.next() * 2)):
            k = int(len(pts) * rng.uniform(0.3, 0.7))
            sx, sy = pts[k]
            ang = math.atan2(end[1] - sy, end[0] - sx) + rng.uniform(-0.9, 0.9)
            ln = math.hypot(end[0] - sx, end[1] - sy) * rng.uniform(0.35, 0.6)
            fork = lightning_path(rng, (sx, sy), (sx + math.cos(ang) * ln, sy + math.sin(ang) * ln),
                                  rng.uniform(-5, 5), 0.35, levels=3)
            draw_bolt(cv, fork, width * 0.55, 0.7)

    # The glowing outline: a dark seam, a green band, then a halo that
    # turns from green to yellow as it fades into the black.
    green = (40, 215, 40)
    light_green = (150, 255, 90)
    yellow = (255, 232, 40)
    for y in range(H):
        for x in range(W):
            i = y * W + x
            d = outside[i] / s
            if d > 11.0:
                continue
            if cov[i] < 1.0:
                halo = 1.0 - smoothstep(3.4, 11.0, d)
                col = mix(green, yellow, smoothstep(3.0, 7.0, d))
                cv.over(i, col, 0.95 * halo ** 1.3)
                band = smoothstep(1.2, 2.0, d) * (1.0 - smoothstep(3.6, 4.4, d))
                bcol = mix(light_green, green, clamp((d - 2.0) / 2.0))
                cv.over(i, bcol, band)
                seam = 1.0 - smoothstep(1.0, 1.8, d)
                cv.over(i, (0, 40, 0), seam)

    # The letters: red, the two initials yellow, each bevelled.
    for y in range(s, H - s):
        for x in range(s, W - s):
            i = y * W + x
            c = cov[i]
            if c <= 0.0:
                continue
            # Position within the text line gives the vertical gradient.
            line_top = top if y / s < top + lh + line_gap / 2 else top + lh + line_gap
            t = clamp(((y + 0.5) / s - line_top) / lh)
            if yellow_cov[i] > 0.0:
                base = ramp([(0, (255, 250, 150)), (0.45, (255, 222, 30)), (1, (228, 150, 0))], t)
            else:
                base = ramp([(0, (255, 110, 80)), (0.45, (232, 24, 16)), (1, (150, 0, 8))], t)
            light = bevel(inside, W, x, y, 3.0, s)
            k = 1.0 + 0.45 * light
            col = (base[0] * k, base[1] * k, base[2] * k)
            if light > 0.25:
                col = mix(col, (255, 255, 230), 0.5 * (light - 0.25))
            if light < -0.25:
                col = mix(col, (60, 0, 0), 0.4 * (-light - 0.25))
            cv.over(i, col, c)

    # Registered-mark sign at the lower right of the word mark.
    word = words[1]
    wd = mark_width(word) * unit + 9 * unit * slant
    rx = (w + wd) / 2.0 + 13.0
    ry = by1 + 9.0
    draw_registered(cv, rx, ry)
    return by1


R_GLYPH = ["###.", "#..#", "###.", "#.#.", "#..#"]


def draw_registered(cv, cx, cy):
    w, s = cv.w, cv.s
    radius, ring = 6.5, 1.4
    col = (255, 244, 190)
    # Distances in drawing pixels; edges a device pixel soft.
    for y in range(int(cy - 9) * s, int(cy + 10) * s):
        for x in range(int(cx - 9) * s, int(cx + 10) * s):
            d = math.hypot((x + 0.5) / s - cx, (y + 0.5) / s - cy)
            a = clamp(ring / 2 * s + 0.5 - abs(d - radius) * s)
            i = y * w + x
            if d < radius + 2.5:
                cv.over(i, (0, 0, 0), clamp((radius + 2.5) * s - d * s))
            cv.over(i, col, a)
    gx, gy = int(round(cx - 2)), int(round(cy - 2.5))
    for j, row in enumerate(R_GLYPH):
        for k, ch in enumerate(row):
            if ch == "#":
                for dy in range(s):
                    for dx in range(s):
                        cv.over(((gy + j) * s + dy) * w + (gx + k) * s + dx, col, 1.0)


def draw_logo(scale=1):
    """The logo, `scale` device pixels to each of its 321 x 246 pixels."""
    cv = Canvas(LOGO_W * scale, LOGO_H * scale, scale)
    bottom = draw_title(cv, "QUORVANTIS", 11)
    draw_mark(cv, bottom + 8)
    return cv


# ---------------------------------------------------------------------------
# Colour reduction: black keeps entry 0; median cut finds the other 255.

def median_cut(colors, n):
    """colors: {rgb: count}. Returns up to n palette colours."""
    boxes = [sorted(colors.items())]
    while len(boxes) < n:
        best, best_score = None, 0
        for bi, box in enumerate(boxes):
            if len(box) < 2:
                continue
            rng = [max(c[0][ch] for c in box) - min(c[0][ch] for c in box) for ch in range(3)]
            cnt = sum(c[1] for c in box)
            score = max(rng) * math.sqrt(cnt)
            if score > best_score:
                best, best_score = bi, score
        if best is None:
            break
        box = boxes.pop(best)
        rngs = [max(c[0][ch] for c in box) - min(c[0][ch] for c in box) for ch in range(3)]
        ch = rngs.index(max(rngs))
        box.sort(key=lambda c: (c[0][ch], c[0]))
        total = sum(c[1] for c in box)
        acc, cut = 0, 1
        for k, c in enumerate(box):
            acc += c[1]
            if acc * 2 >= total:
                cut = min(max(k + 1, 1), len(box) - 1)
                break
        boxes.insert(best, box[cut:])
        boxes.insert(best, box[:cut])
    pal = []
    for box in boxes:
        cnt = sum(c[1] for c in box)
        pal.append(tuple(int(sum(c[0][ch] * c[1] for c in box) / cnt + 0.5) for ch in range(3)))
    return pal


def quantize(pixels):
    hist = {}
    for p in pixels:
        if p != (0, 0, 0):
            hist[p] = hist.get(p, 0) + 1
    pal = [(0, 0, 0)] + median_cut(hist, 255)
    while len(pal) < 256:
        pal.append((0, 0, 0))
    lookup = {(0, 0, 0): 0}
    for c in sorted(hist):
        best, bd = 0, 1 << 30
        for k, q in enumerate(pal):
            dd = (2 * (c[0] - q[0]) ** 2 + 4 * (c[1] - q[1]) ** 2 + 3 * (c[2] - q[2]) ** 2)
            if dd < bd:
                best, bd = k, dd
        lookup[c] = best
    return pal, bytes(lookup[p] for p in pixels)


# ---------------------------------------------------------------------------
# GIF89a writer

def lzw_encode(indices, min_size=8):
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc, nbits = 0, 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    size = min_size + 1
    table = {}
    next_code = eoi + 1
    emit(clear, size)
    w = indices[0]
    for k in indices[1:]:
        key = (w, k)
        code = table.get(key)
        if code is not None:
            w = code
            continue
        emit(w, size)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {}
            next_code = eoi + 1
            size = min_size + 1
        w = k
    emit(w, size)
    emit(eoi, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(path, w, h, palette, indices):
    assert len(palette) == 256 and len(indices) == w * h
    data = bytearray(b"GIF89a")
    # Global colour table present, 8 bits of colour resolution, 256 entries.
    data += struct.pack("<HHBBB", w, h, 0xF7, 0, 0)
    for c in palette:
        data += bytes(c)
    data += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
    data.append(8)
    lzw = lzw_encode(indices, 8)
    for k in range(0, len(lzw), 255):
        chunk = lzw[k:k + 255]
        data.append(len(chunk))
        data += chunk
    data.append(0)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------
# PNG writer

def write_png(path, w, h, rgba):
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for p in rgba[y * w:(y + 1) * w]:
            raw += bytes(p)
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------
# The icon: a 48 x 48 pixel-art mushroom

ICON = 48
CLEAR = (0, 0, 0, 0)
OUTLINE = (12, 8, 10, 255)
CAP = [(255, 128, 112, 255), (236, 44, 36, 255), (196, 20, 28, 255), (138, 8, 22, 255)]
SPOT = [(255, 255, 255, 255), (214, 214, 226, 255)]
STEM = [(255, 250, 240, 255), (238, 226, 208, 255), (206, 190, 168, 255)]
EYE = (36, 22, 30, 255)
EYE_SHINE = (255, 255, 255, 255)


def icon_pixels(s=1):
    """The icon, s x s device pixels to each of its 48 x 48 pixels: the same
    shapes sampled finer, outlines s device pixels wide."""
    N = ICON * s
    px = [CLEAR] * (N * N)
    region = [0] * (N * N)  # 0 none, 1 cap, 2 stem

    cx, cy, rx, ry = 24.0, 24.0, 22.0, 21.5
    rim = 28.0

    def in_cap(x, y):
        fx, fy = ((x + 0.5) / s - cx) / rx, ((y + 0.5) / s - cy) / ry
        lip = rim + 2.2 * (1 - (((x + 0.5) / s - cx) / rx) ** 2)  # the rim sags in the middle
        return fx * fx + fy * fy <= 1.0 and (y + 0.5) / s <= lip

    def in_stem(x, y):
        x0, x1, y0, y1, r = 13.0, 35.0, 22.0, 45.0, 6.0
        fx, fy = (x + 0.5) / s, (y + 0.5) / s
        if not (x0 <= fx <= x1 and y0 <= fy <= y1):
            return False
        # Round the lower corners.
        if fy > y1 - r:
            if fx < x0 + r:
                return math.hypot(fx - (x0 + r), fy - (y1 - r)) <= r
            if fx > x1 - r:
                return math.hypot(fx - (x1 - r), fy - (y1 - r)) <= r
        return True

    for y in range(N):
        for x in range(N):
            if in_cap(x, y):
                region[y * N + x] = 1
            elif in_stem(x, y):
                region[y * N + x] = 2

    # Outline: the outermost pixels of each part and the seam between them.
    outline = [False] * (N * N)
    steps = [(dx * k, dy * k) for k in range(1, s + 1)
             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    for y in range(N):
        for x in range(N):
            r = region[y * N + x]
            if not r:
                continue
            for dx, dy in steps:
                nx, ny = x + dx, y + dy
                nr = region[ny * N + nx] if 0 <= nx < N and 0 <= ny < N else 0
                if nr == 0 or (r == 2 and nr == 1):
                    outline[y * N + x] = True

    spots = [(24.0, 11.0, 6.8), (8.5, 19.5, 5.0), (39.5, 19.5, 5.0), (16.0, 24.6, 2.6),
             (32.0, 24.6, 2.6)]

    for y in range(N):
        for x in range(N):
            i = y * N + x
            r = region[i]
            if not r:
                continue
            if outline[i]:
                px[i] = OUTLINE
                continue
            fx, fy = (x + 0.5) / s, (y + 0.5) / s
            if r == 1:
                spot = None
                for sx, sy, sr in spots:
                    d = math.hypot(fx - sx, fy - sy)
                    if d <= sr:
                        spot = (sx, sy, sr, d)
                if spot:
                    sx, sy, sr, d = spot
                    # Shade the lower right rim of each spot.
                    shade = (fx - sx) * 0.5 + (fy - sy) * 0.8
                    px[i] = SPOT[1] if d > sr - 1.3 and shade > 0.9 else SPOT[0]
                    continue
                nx, ny = (fx - cx) / rx, (fy - cy) / ry
                lit = -0.55 * nx - 0.8 * ny  # light from the upper left
                lower = fy > rim - 1.5
                if lower or lit < -0.05:
                    level = 3 if lower or lit < -0.35 else 2
                elif lit > 0.62 and nx * nx + ny * ny > 0.55:
                    level = 0
                else:
                    level = 1
                px[i] = CAP[level]
            else:
                if fy < rim + 4.2:
                    px[i] = STEM[2]  # the shadow under the cap
                elif fx > 29.5 or fy > 41.5:
                    px[i] = STEM[1]
                else:
                    px[i] = STEM[0]

    def dot(x, y, col):
        for yy in range(y * s, (y + 1) * s):
            for xx in range(x * s, (x + 1) * s):
                px[yy * N + xx] = col

    # Two tall eyes with a glint each.
    for ex in (19, 27):
        for y in range(31, 38):
            for x in range(ex, ex + 2):
                dot(x, y, EYE)
        for x in (ex - 1, ex + 2):
            for y in range(32, 37):
                dot(x, y, EYE)
        dot(ex, 32, EYE_SHINE)
    return px


def scale_icon(px, factor, size):
    pad = (size - ICON * factor) // 2
    out = [CLEAR] * (size * size)
    for y in range(ICON * factor):
        for x in range(ICON * factor):
            out[(y + pad) * size + x + pad] = px[(y // factor) * ICON + x // factor]
    return out


# ---------------------------------------------------------------------------

def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: draw_art.py OUTPUT_DIR\n")
        return 2
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)

    logo = draw_logo()
    palette, indices = quantize(logo.rgb_bytes())
    write_gif(os.path.join(outdir, "logo.gif"), LOGO_W, LOGO_H, palette, indices)

    icon = icon_pixels()
    assert len(set(icon)) <= 256
    write_png(os.path.join(outdir, "icon.png"), ICON, ICON, icon)
    write_png(os.path.join(outdir, "icon-256.png"), 256, 256, scale_icon(icon, 5, 256))

    # Twice as fine, for screens at a scale factor of 2: the same drawings
    # rendered at 642 x 492 and 96 x 96, not the bitmaps above enlarged.
    logo2 = draw_logo(2)
    write_png(os.path.join(outdir, "logo@2x.png"), LOGO_W * 2, LOGO_H * 2,
              [p + (255,) for p in logo2.rgb_bytes()])
    write_png(os.path.join(outdir, "icon@2x.png"), ICON * 2, ICON * 2, icon_pixels(2))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
