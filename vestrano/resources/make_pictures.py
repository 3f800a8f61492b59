#!/usr/bin/env python3
"""Draws the program's pictures (plain PNG, no imaging library needed).

Run from this folder: python3 make_pictures.py
"""
import struct
import zlib

BACKGROUND = (0, 0, 0, 0)  # transparent: the pictures sit on the window's colour, light or dark
CASE = (60, 64, 72)
CASE_EDGE = (30, 32, 36)
GREEN = (40, 200, 70)
RED = (220, 40, 40)
OFF = (110, 110, 110)
CABLE = (120, 120, 120)  # mid grey: reads on a light and on a dark window
PC = (200, 205, 215)
SCREEN = (70, 110, 160)
DISH = (230, 230, 235)


class Canvas:
    def __init__(self, width, height, colour=BACKGROUND):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        colour = opaque(colour)
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.pixels[y]
            for x in range(max(0, x0), min(self.width, x1)):
                row[x] = colour

    def circle(self, cx, cy, r, colour):
        colour = opaque(colour)
        for y in range(max(0, cy - r), min(self.height, cy + r + 1)):
            for x in range(max(0, cx - r), min(self.width, cx + r + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.pixels[y][x] = colour

    def line(self, x0, y0, x1, y1, colour, width=3):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x - width // 2, y - width // 2, x + width // 2 + 1, y + width // 2 + 1, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def opaque(colour):
    return colour if len(colour) == 4 else (*colour, 255)


def lamp(colour, size=32):
    """A round status lamp with a soft highlight, on a transparent background (RGBA)."""
    samples = 4
    centre = size / 2
    radius = size / 2 - 1.5
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inside, shade = 0, 0.0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples - centre
                    py = y + (sy + 0.5) / samples - centre
                    d = (px * px + py * py) ** 0.5
                    if d <= radius:
                        inside += 1
                        # brighter towards the upper left, darker at the rim
                        hx, hy = px + radius * 0.35, py + radius * 0.35
                        glow = max(0.0, 1 - ((hx * hx + hy * hy) ** 0.5) / (radius * 0.9))
                        rim = max(0.0, (d - radius * 0.8) / (radius * 0.2))
                        shade += 0.55 * glow - 0.35 * rim
            coverage = inside / (samples * samples)
            shade = shade / inside if inside else 0.0
            rgb = [
                max(0, min(255, int(c + (255 - c) * shade if shade > 0 else c * (1 + shade))))
                for c in colour
            ]
            row.append((*rgb, int(round(255 * coverage))))
        rows.append(row)
    return RgbaPicture(size, size, rows)


class RgbaPicture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.rows)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def unit(canvas, x, y, top, bottom):
    """The unit's front: a case with two LEDs, one above the other."""
    canvas.rect(x - 2, y - 2, x + 62, y + 102, CASE_EDGE)
    canvas.rect(x, y, x + 60, y + 100, CASE)
    canvas.circle(x + 30, y + 30, 13, CASE_EDGE)
    canvas.circle(x + 30, y + 30, 11, top)
    canvas.circle(x + 30, y + 70, 13, CASE_EDGE)
    canvas.circle(x + 30, y + 70, 11, bottom)


def leds(top, bottom):
    canvas = Canvas(100, 140)
    unit(canvas, 20, 20, top, bottom)
    return canvas


def station(with_dish):
    canvas = Canvas(320, 200)
    canvas.rect(20, 40, 130, 120, PC)          # the PC
    canvas.rect(30, 50, 120, 110, SCREEN)
    canvas.rect(60, 120, 90, 135, PC)
    canvas.rect(40, 135, 110, 145, PC)
    canvas.line(130, 100, 200, 100, CABLE)     # USB cable
    unit(canvas, 200, 50, GREEN, GREEN)
    if with_dish:
        canvas.circle(290, 40, 22, DISH)       # dish and feed cable
        canvas.line(290, 60, 260, 100, CABLE)
    return canvas


PICTURES = {
    "test-station-1.png": station(False),
    "test-station-2.png": station(True),
    "green-red-LED.png": leds(GREEN, RED),
    "red-green-LED.png": leds(RED, GREEN),
    "off-LED.png": leds(OFF, OFF),
    "product.png": leds(GREEN, GREEN),
    "grey-lamp.png": lamp((150, 150, 150)),
    "green-lamp.png": lamp((30, 170, 60)),
    "red-lamp.png": lamp((205, 35, 35)),
}

if __name__ == "__main__":
    for name, canvas in PICTURES.items():
        with open(name, "wb") as out:
            out.write(canvas.png())
