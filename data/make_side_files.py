#!/usr/bin/env python3
"""Draws the two side files that ship beside the program: data/Quillmere.ico and data/bg_poetry.bmp.

Everything is drawn here from shapes and seeded noise, with the standard library only, so the
files can be made again bit for bit:

    python3 data/make_side_files.py [output folder]   (default: data/ of this repository)
    python3 data/make_side_files.py --icons FOLDER    (the desktop icons, varnelo-SIZE.png)

The icon is a vermilion seal with a plum blossom and an ink brush laid across it. The picture is
a light ink-wash landscape on warm paper: misty ridges, a pale sun and a plum branch. It stays
light everywhere the window's margins and gaps show it, so that the frame, the corner marks and
the progress line keep their contrast.
"""

import math
import os
import random
import struct
import sys
import zlib

SEED = 20240229


# ----------------------------------------------------------------------------------------------
# File formats


def png_bytes(width, height, rgba):
    """A PNG of 8-bit RGBA pixels (rgba: flat list of (r, g, b, a) tuples, rows top down)."""

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for r, g, b, a in rgba[y * width:(y + 1) * width]:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico_bmp_entry(width, height, rgba):
    """An icon image as the classic DIB: 32-bit BGRA rows bottom up, then the 1-bit AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(height)):
        for r, g, b, a in rgba[y * width:(y + 1) * width]:
            pixels += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(height)):
        row = bytearray(mask_stride)
        for x in range(width):
            if rgba[y * width + x][3] == 0:  # fully transparent: set the AND bit
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(pixels) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, data) in ascending size; 256 is written as 0 in the directory."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def bmp24_bytes(width, height, rgb):
    """A 24-bit Windows bitmap, rows bottom up, each padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    pixel_size = stride * height
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + pixel_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixel_size, 2835, 2835, 0, 0)
    pad = bytes(stride - width * 3)
    rows = bytearray()
    for y in reversed(range(height)):
        for r, g, b in rgb[y * width:(y + 1) * width]:
            rows += bytes((b, g, r))
        rows += pad
    return file_header + info + bytes(rows)


# ----------------------------------------------------------------------------------------------
# Shapes as signed distances (negative inside), in the unit square of the icon


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def sd_round_box(px, py, cx, cy, half, radius):
    qx = abs(px - cx) - half + radius
    qy = abs(py - cy) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def sd_segment(px, py, ax, ay, bx, by):
    """Distance to a segment and the position t (0 at a, 1 at b) of the nearest point."""
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy), t


def over(dst, color, alpha):
    """Lays colour (r, g, b in 0..1) with coverage alpha over the premultiplied pixel dst."""
    if alpha <= 0.0:
        return dst
    r, g, b, a = dst
    k = 1.0 - alpha
    return (color[0] * alpha + r * k, color[1] * alpha + g * k, color[2] * alpha + b * k,
            alpha + a * k)


def hex_color(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


# ----------------------------------------------------------------------------------------------
# The icon

SEAL = hex_color("#B8322A")
SEAL_DARK = hex_color("#8E2119")
SEAL_LINE = hex_color("#F4E2C4")
PETAL = hex_color("#FFF4EC")
PETAL_EDGE = hex_color("#F2C6C6")
HEART = hex_color("#E8A93A")
INK = hex_color("#1F1A17")
BRUSH_WOOD = hex_color("#6B4A2B")
BRUSH_BAND = hex_color("#C9A24A")


def icon_pixel(px, py, size, aa):
    """Colour of the icon of size pixels at unit coordinates (px, py); aa is the width of the
    soft edge in unit lengths."""

    def cover(distance):
        return clamp01(0.5 - distance / aa)

    c = (0.0, 0.0, 0.0, 0.0)

    # The seal: a rounded square, slightly darker towards its lower right like pressed ink.
    d = sd_round_box(px, py, 0.5, 0.5, 0.4375, 0.10)
    shade = clamp01((px + py - 0.2) * 0.6)
    seal = tuple(SEAL[i] * (1 - shade * 0.35) + SEAL_DARK[i] * shade * 0.35 for i in range(3))
    c = over(c, seal, cover(d))

    # A thin inner border, as carved seals have; too fine to read at 16 pixels.
    if size >= 32:
        ring = abs(sd_round_box(px, py, 0.5, 0.5, 0.36, 0.06)) - 0.018
        c = over(c, SEAL_LINE, cover(ring) * 0.9)

    # The plum blossom: five round petals about a golden heart.
    bx, by = 0.48, 0.46
    petal_r = 0.125 if size > 16 else 0.14
    petal_d = 0.13 if size > 16 else 0.14
    best = 1e9
    for k in range(5):
        ang = -math.pi / 2 + k * 2 * math.pi / 5
        best = min(best, math.hypot(px - bx - petal_d * math.cos(ang),
                                    py - by - petal_d * math.sin(ang)) - petal_r)
    edge = clamp01(1.0 - abs(best) / 0.035)  # a pink blush along the petal rims
    petal = tuple(PETAL[i] * (1 - edge * 0.6) + PETAL_EDGE[i] * edge * 0.6 for i in range(3))
    c = over(c, petal, cover(best))
    if size < 256:
        c = over(c, HEART, cover(math.hypot(px - bx, py - by) - (0.055 if size > 16 else 0.06)))
    if size >= 256:  # fine stamens, only where there is room for them
        for k in range(10):
            ang = k * 2 * math.pi / 10 + 0.3
            tip_x, tip_y = bx + 0.095 * math.cos(ang), by + 0.095 * math.sin(ang)
            dist, _ = sd_segment(px, py, bx, by, tip_x, tip_y)
            c = over(c, HEART, cover(dist - 0.004))
            c = over(c, SEAL_DARK, cover(math.hypot(px - tip_x, py - tip_y) - 0.011))
        c = over(c, HEART, cover(math.hypot(px - bx, py - by) - 0.04))

    # The brush, laid across the seal from the lower left to the upper right: a wooden handle
    # with a brass band and a black, pointed tip of ink.
    ax, ay = 0.92, 0.10  # end of the handle
    tx, ty = 0.14, 0.88  # point of the tip
    dist, t = sd_segment(px, py, ax, ay, tx, ty)
    if t < 0.66:
        width = 0.045 if size > 16 else 0.055
        c = over(c, BRUSH_WOOD, cover(dist - width))
    elif t < 0.72:
        c = over(c, BRUSH_BAND, cover(dist - 0.058))
    else:  # the tip swells and then narrows to a point
        u = (t - 0.72) / 0.28
        width = 0.07 * math.sin(math.pi * min(1.0, 0.35 + u * 0.75)) + 0.004
        c = over(c, INK, cover(dist - width))
    return c


def render_icon(size):
    samples = 3  # supersampling on top of the soft edges keeps the small sizes crisp
    out = []
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) / size
                    py = (y + (sy + 0.5) / samples) / size
                    c = icon_pixel(px, py, size, 1.0 / (size * samples))
                    for i in range(4):
                        acc[i] += c[i]
            n = samples * samples
            a = acc[3] / n
            if a < 1.0 / 255:
                out.append((0, 0, 0, 0))
                continue
            out.append(tuple(round(clamp01(acc[i] / n / a) * 255) for i in range(3)) +
                       (round(a * 255),))
    return out


def make_icon():
    images = []
    for size in (16, 32, 48, 256):
        rgba = render_icon(size)
        data = png_bytes(size, size, rgba) if size == 256 else ico_bmp_entry(size, size, rgba)
        images.append((size, data))
    return ico_bytes(images)


# ----------------------------------------------------------------------------------------------
# The background picture

W, H = 550, 620


class ValueNoise:
    """Smooth 2-D value noise on a seeded lattice, with a few octaves summed (fbm)."""

    def __init__(self, rng, size=64):
        self.size = size
        self.grid = [rng.random() for _ in range(size * size)]

    def at(self, x, y):
        n = self.size
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        g = self.grid
        i0, i1 = x0 % n, (x0 + 1) % n
        j0, j1 = (y0 % n) * n, ((y0 + 1) % n) * n
        top = g[j0 + i0] + (g[j0 + i1] - g[j0 + i0]) * fx
        bottom = g[j1 + i0] + (g[j1 + i1] - g[j1 + i0]) * fx
        return top + (bottom - top) * fy

    def fbm(self, x, y, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += self.at(x, y) * amp
            norm += amp
            x, y, amp = x * 2.03 + 17.1, y * 2.03 + 5.3, amp * 0.5
        return total / norm


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def paper(rng, noise):
    """Warm paper: a gentle vertical tone, soft blotches of the wash, grain and a few fibres."""
    top, bottom = hex_color("#FBF6EC"), hex_color("#F4EBDA")
    img = []
    for y in range(H):
        base = mix(top, bottom, y / (H - 1))
        for x in range(W):
            blotch = (noise.fbm(x / 70.0, y / 70.0) - 0.5) * 0.035
            grain = (rng.random() - 0.5) * 0.018
            v = blotch + grain
            # the edges of the sheet are a touch warmer and darker, as old paper is
            edge = min(x, W - 1 - x, y, H - 1 - y)
            aged = 0.025 * math.exp(-edge / 22.0)
            img.append((base[0] + v - aged * 0.6, base[1] + v - aged, base[2] + v - aged * 1.6))
    fibre = hex_color("#D9C9AA")
    for _ in range(260):  # short, faint curved fibres
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        ang, length = rng.uniform(0, math.pi), rng.uniform(6, 22)
        bend = rng.uniform(-0.08, 0.08)
        strength = rng.uniform(0.08, 0.2)
        steps = int(length * 2)
        for s in range(steps):
            ang += bend
            x += math.cos(ang) * 0.5
            y += math.sin(ang) * 0.5
            xi, yi = int(x), int(y)
            if 0 <= xi < W and 0 <= yi < H:
                i = yi * W + xi
                img[i] = mix(img[i], fibre, strength)
    return img


def blend_at(img, x, y, color, alpha):
    if 0 <= x < W and 0 <= y < H and alpha > 0.0:
        i = y * W + x
        img[i] = mix(img[i], color, min(alpha, 1.0))


def sun(img):
    cx, cy, r = 420.0, 140.0, 34.0
    color = hex_color("#E2A58F")
    for y in range(int(cy - r - 3), int(cy + r + 4)):
        for x in range(int(cx - r - 3), int(cx + r + 4)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            blend_at(img, x, y, color, clamp01(r + 0.5 - d) * 0.42)


def ridge_profile(rng, base, peaks, roughness):
    """The top edge of one range of hills: a few steep main peaks, smaller shoulders and knolls
    beside them, and a rough edge at several scales."""
    peaks = list(peaks)
    for cx, width, height in list(peaks):
        for side in (-1, 1):  # shoulders lean on each main peak
            peaks.append((cx + side * width * rng.uniform(0.5, 0.9), width * rng.uniform(0.3, 0.5),
                          height * rng.uniform(0.45, 0.7)))
    phases = [(rng.uniform(0, 2 * math.pi), 0.012 * 2.1 ** k, 1.0 / 1.9 ** k) for k in range(6)]
    tops = []
    for x in range(W):
        h = 0.0
        for cx, width, height in peaks:
            u = abs(x - cx) / width
            h = max(h, height * math.exp(-u ** 1.35))
        wobble = sum(a * math.sin(x * f + p) for p, f, a in phases)
        tops.append(base - h - wobble * roughness)
    return tops


def ink_range(img, noise, tops, color, strength, fade, mist_from, mist_to):
    """Fills below a ridge like ink wash: darkest along the ridge, dissolving downwards into mist,
    with vertical texture strokes where the brush dragged."""
    for x in range(W):
        top = tops[x]
        for y in range(max(0, int(top)), min(H, int(mist_to) + 1)):
            depth = y + 0.5 - top
            if depth < -0.5:
                continue
            edge_cover = clamp01(depth + 0.5)
            body = 0.30 + 0.70 * math.exp(-depth / fade)
            stroke = 0.65 + 0.7 * noise.fbm(x / 3.0, y / 26.0, 3)
            rim = 0.55 * math.exp(-depth / 2.2)
            mist = 1.0 if y < mist_from else clamp01(1.0 - (y - mist_from) / (mist_to - mist_from))
            alpha = strength * edge_cover * mist * min(1.0, body * stroke + rim)
            blend_at(img, x, y, color, alpha)


def mist_band(img, noise, centre, spread, strength):
    """A drifting band of mist, laid over the ranges behind it."""
    white = hex_color("#FBF7EF")
    for y in range(max(0, int(centre - 3 * spread)), min(H, int(centre + 3 * spread))):
        band = math.exp(-((y - centre) / spread) ** 2)
        for x in range(W):
            drift = 0.55 + 0.9 * noise.fbm(x / 60.0 + 9.0, y / 14.0, 3)
            blend_at(img, x, y, white, band * drift * strength)


def brush_line(img, points, width_at, color, alpha):
    """Draws a soft stroke through points; width_at(t) gives the half width along it (t in 0..1)."""
    total = sum(math.hypot(points[i + 1][0] - points[i][0], points[i + 1][1] - points[i][1])
                for i in range(len(points) - 1))
    walked = 0.0
    for i in range(len(points) - 1):
        (ax, ay), (bx, by) = points[i], points[i + 1]
        seg = math.hypot(bx - ax, by - ay)
        steps = max(1, int(seg * 2))
        for s in range(steps):
            t = (walked + seg * s / steps) / total
            x, y = ax + (bx - ax) * s / steps, ay + (by - ay) * s / steps
            r = width_at(t)
            for yy in range(int(y - r - 1), int(y + r + 2)):
                for xx in range(int(x - r - 1), int(x + r + 2)):
                    d = math.hypot(xx + 0.5 - x, yy + 0.5 - y)
                    cover = clamp01(r + 0.5 - d)
                    if cover > 0.0:
                        i_px = yy * W + xx
                        if 0 <= xx < W and 0 <= yy < H:
                            # strokes laid twice do not darken twice: keep the stronger ink
                            target = mix(PAPER_REF, color, cover * alpha)
                            cur = img[i_px]
                            img[i_px] = tuple(min(cur[k], target[k]) for k in range(3))
        walked += seg


PAPER_REF = hex_color("#F8F1E4")


def wander(rng, start, angle, length, step, curl):
    pts = [start]
    x, y = start
    for _ in range(int(length / step)):
        angle += rng.uniform(-curl, curl)
        x += math.cos(angle) * step
        y += math.sin(angle) * step
        pts.append((x, y))
    return pts


def blossom(img, rng, cx, cy, r, open_flower=True):
    petal = hex_color("#E6A2AE")
    deep = hex_color("#C65B6E")
    heart = hex_color("#D7A23F")
    turn = rng.uniform(0, 2 * math.pi)
    if not open_flower:  # a bud: one small deep-coloured dot
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                blend_at(img, x, y, deep, clamp01(r * 0.6 + 0.5 - d) * 0.85)
        return
    for y in range(int(cy - 2 * r - 2), int(cy + 2 * r + 3)):
        for x in range(int(cx - 2 * r - 2), int(cx + 2 * r + 3)):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            best = 1e9
            for k in range(5):
                a = turn + k * 2 * math.pi / 5
                best = min(best, math.hypot(px - r * 0.78 * math.cos(a),
                                            py - r * 0.78 * math.sin(a)) - r * 0.62)
            cover = clamp01(0.5 - best)
            if cover > 0.0:
                rim = clamp01(1.0 + best / 2.0)  # deeper colour at the rims, a wash inside
                blend_at(img, x, y, mix(petal, deep, rim * 0.6), cover * 0.8)
            d = math.hypot(px, py)
            blend_at(img, x, y, heart, clamp01(r * 0.28 + 0.5 - d) * 0.9)


def plum_branch(img, rng):
    """An old plum branch reaching in from the right edge above the sun. Plum wood grows in
    angular zig-zags, so the branch is a broken line with a little jitter on every segment."""
    bark = hex_color("#4A3A33")
    joints = [(566, 20), (522, 38), (486, 36), (452, 62), (410, 70), (376, 96), (338, 104),
              (312, 124)]
    main = []
    for (ax, ay), (bx, by) in zip(joints, joints[1:]):
        for k in range(6):
            u = k / 6
            main.append((ax + (bx - ax) * u + rng.uniform(-0.8, 0.8),
                         ay + (by - ay) * u + rng.uniform(-0.8, 0.8)))
    main.append(joints[-1])
    brush_line(img, main, lambda t: 5.0 * (1 - t) ** 1.2 + 0.7, bark, 0.82)
    twigs = [  # (joint, direction in degrees, length)
        (1, 250, 46), (2, 200, 40), (3, 110, 52), (4, 235, 38), (5, 120, 44), (6, 210, 30),
    ]
    flowers = [main[j] for j in range(5, len(main) - 3, 6)]
    for joint, degrees, length in twigs:
        sx, sy = joints[joint]
        ang = math.radians(degrees)
        mid = (sx + math.cos(ang) * length * 0.5 + rng.uniform(-4, 4),
               sy + math.sin(ang) * length * 0.5 + rng.uniform(-4, 4))
        tip = (sx + math.cos(ang + 0.25) * length, sy + math.sin(ang + 0.25) * length)
        brush_line(img, [(sx, sy), mid, tip], lambda t: 1.9 * (1 - t) + 0.5, bark, 0.72)
        flowers += [mid, tip]
    for k, (fx, fy) in enumerate(flowers):
        ox, oy = rng.uniform(-4, 4), rng.uniform(-4, 4)
        if k % 4 != 3:
            blossom(img, rng, fx + ox, fy + oy, rng.uniform(4.2, 6.6))
        else:
            blossom(img, rng, fx + ox, fy + oy, rng.uniform(2.6, 3.4), open_flower=False)


def birds(img):
    ink = hex_color("#5B5550")
    for cx, cy, s in ((118, 150, 6.0), (136, 141, 4.5), (101, 162, 4.0)):
        for side in (-1, 1):
            pts = [(cx + side * s * u, cy - s * 0.55 * math.sin(math.pi * u) + s * 0.25 * u)
                   for u in (0.0, 0.25, 0.5, 0.75, 1.0)]
            brush_line(img, pts, lambda t: 0.6, ink, 0.7)


def red_seal(img):
    """A small square seal at the lower left, where the picture is signed."""
    red = hex_color("#B8322A")
    x0, y0, size = 34, 586, 18
    for y in range(y0, y0 + size):
        for x in range(x0, x0 + size):
            inner = x0 + 3 <= x < x0 + size - 3 and y0 + 3 <= y < y0 + size - 3
            carved = inner and ((x - x0) in (7, 8, 11) or (y - y0) in (8, 9))
            blend_at(img, x, y, red, 0.0 if carved else 0.72)


def make_background():
    rng = random.Random(SEED)
    noise = ValueNoise(rng)
    img = paper(rng, noise)
    sun(img)
    far = ridge_profile(rng, 330, [(80, 70, 70), (230, 55, 110), (330, 80, 60), (470, 60, 95)], 6)
    ink_range(img, noise, far, hex_color("#9FB0B4"), 0.32, 30.0, 340, 430)
    mist_band(img, noise, 400, 26, 0.55)
    mid = ridge_profile(rng, 470, [(40, 50, 80), (170, 70, 55), (300, 45, 120), (520, 70, 70)], 7)
    ink_range(img, noise, mid, hex_color("#7E8F8C"), 0.38, 24.0, 480, 560)
    mist_band(img, noise, 545, 22, 0.6)
    near = ridge_profile(rng, 605, [(110, 90, 55), (420, 80, 75)], 5)
    ink_range(img, noise, near, hex_color("#5F6B66"), 0.42, 18.0, 610, 640)
    birds(img)
    plum_branch(img, random.Random(SEED + 1))  # its own generator: the branch keeps its shape
    red_seal(img)
    rgb = [tuple(round(clamp01(v) * 255) for v in px) for px in img]
    return bmp24_bytes(W, H, rgb)


# Sizes of the icon theme's folders that the desktop picks from.
DESKTOP_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def write_desktop_icons(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for size in DESKTOP_ICON_SIZES:
        with open(os.path.join(out_dir, "varnelo-%d.png" % size), "wb") as f:
            f.write(png_bytes(size, size, render_icon(size)))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--icons":
        write_desktop_icons(sys.argv[2])
        return
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "Quillmere.ico"), "wb") as f:
        f.write(make_icon())
    with open(os.path.join(out_dir, "bg_poetry.bmp"), "wb") as f:
        f.write(make_background())


if __name__ == "__main__":
    main()
