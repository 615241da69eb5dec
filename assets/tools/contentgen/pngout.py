"""Procedural images: an RGBA canvas drawn row by row, written as PNG (zlib) or binary PPM."""

import math
import struct
import zlib

from . import pixelfont


def decode_png(data):
    """RGBA rows of an 8-bit RGB or RGBA PNG; None for anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at = 8
    idat = b""
    width = height = colour = 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                return None
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    channels = 4 if colour == 6 else 3
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if channels == 3:
            rgba = bytearray(width * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = line[0::3], line[1::3], line[2::3]
            rgba[3::4] = b"\xff" * width
            line = rgba
        rows.append(line)
    return width, height, rows


class Canvas:
    """A width x height RGBA image; rows are bytearrays, top row first."""

    def __init__(self, width, height, rgba=(0, 0, 0, 0)):
        if width < 1 or height < 1:
            raise ValueError(f"image size {width} x {height} must be at least 1 x 1")
        self.width = width
        self.height = height
        row = bytes(rgba) * width
        self.rows = [bytearray(row) for _ in range(height)]

    @classmethod
    def from_png(cls, data):
        """The canvas of an 8-bit RGB or RGBA PNG; None for any other PNG."""
        picture = decode_png(data)
        if picture is None:
            return None
        width, height, rows = picture
        canvas = cls(width, height)
        canvas.rows = [bytearray(row) for row in rows]
        return canvas

    def span(self, y, x0, x1, rgba):
        """Sets pixels x0..x1-1 of row y (clipped) to rgba."""
        x0 = max(0, x0)
        x1 = min(self.width, x1)
        if 0 <= y < self.height and x0 < x1:
            self.rows[y][x0 * 4:x1 * 4] = bytes(rgba) * (x1 - x0)

    def shape_spans(self, shape):
        """For each row, the (x0, x1) pixel span covered by the shape, or None."""
        w, h = self.width, self.height
        spans = []
        for y in range(h):
            if shape == "rect":
                spans.append((0, w))
                continue
            if shape == "circle":
                ry, rx = h / 2.0, w / 2.0
                dy = (y + 0.5 - ry) / ry
                if abs(dy) >= 1.0:
                    spans.append(None)
                    continue
                half = rx * math.sqrt(1.0 - dy * dy)
                spans.append((int(round(rx - half)), int(round(rx + half))))
                continue
            # round: a rectangle with corners cut to a radius of a quarter of the short side
            radius = max(1, min(w, h) // 4)
            inset = 0
            if y < radius or y >= h - radius:
                cy = radius - 0.5 if y < radius else h - radius - 0.5
                dy = abs(y - cy) / radius
                inset = int(round(radius * (1.0 - math.sqrt(max(0.0, 1.0 - dy * dy)))))
            spans.append((inset, w - inset))
        return spans

    def fill(self, shape, top, bottom=None):
        """Fills the shape with a flat colour, or a vertical gradient from top to bottom."""
        for y, span in enumerate(self.shape_spans(shape)):
            if span is None:
                continue
            if bottom is None:
                colour = top
            else:
                t = y / max(1, self.height - 1)
                colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
            self.span(y, span[0], span[1], colour)

    def outline(self, shape, rgba, thickness):
        """Draws the shape's border, `thickness` pixels wide, inside its edge."""
        spans = self.shape_spans(shape)
        for y, span in enumerate(spans):
            if span is None:
                continue
            near_edge = any(
                not (0 <= y + d < self.height) or spans[y + d] is None
                for d in range(-thickness, thickness + 1))
            if near_edge:
                self.span(y, span[0], span[1], rgba)
                continue
            self.span(y, span[0], span[0] + thickness, rgba)
            self.span(y, span[1] - thickness, span[1], rgba)

    def clear_centre(self, fraction):
        """Makes a centred ellipse covering `fraction` of each side fully transparent."""
        rx, ry = self.width * fraction / 2.0, self.height * fraction / 2.0
        cx, cy = self.width / 2.0, self.height / 2.0
        for y in range(self.height):
            dy = (y + 0.5 - cy) / ry if ry > 0 else 2.0
            if abs(dy) >= 1.0:
                continue
            half = rx * math.sqrt(1.0 - dy * dy)
            self.span(y, int(round(cx - half)), int(round(cx + half)), (0, 0, 0, 0))

    def caption(self, text, rgba):
        """Writes `text` centred in the pixel font, as large as fits; nothing when it cannot fit."""
        scale = pixelfont.fit_scale(text, self.width, self.height)
        if scale == 0:
            return
        x0 = (self.width - pixelfont.text_width(text, scale)) // 2
        y0 = (self.height - pixelfont.HEIGHT * scale) // 2
        for index, character in enumerate(text):
            rows = pixelfont.glyph_rows(character)
            gx = x0 + index * pixelfont.ADVANCE * scale
            for ry, pattern in enumerate(rows):
                for rx, bit in enumerate(pattern):
                    if bit != "#":
                        continue
                    for sy in range(scale):
                        self.span(y0 + ry * scale + sy, gx + rx * scale, gx + (rx + 1) * scale, rgba)

    def png_bytes(self):
        """The image as a PNG: RGBA 8-bit, filter 0 on every row, nothing after IEND."""
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

    def ppm_bytes(self):
        """The image as binary PPM (P6) without its alpha: the JPEG encoder's input. JPEG recipes
        are opaque, so the colour channels are the picture."""
        out = bytearray(f"P6\n{self.width} {self.height}\n255\n".encode("ascii"))
        for row in self.rows:
            rgb = bytearray(self.width * 3)
            rgb[0::3] = row[0::4]
            rgb[1::3] = row[1::4]
            rgb[2::3] = row[2::4]
            out += rgb
        return bytes(out)

    def blit(self, other, x0, y0):
        """Copies another canvas in at (x0, y0), top-left, replacing pixels (no blending)."""
        for y in range(other.height):
            ty = y0 + y
            if 0 <= ty < self.height:
                self.rows[ty][x0 * 4:(x0 + other.width) * 4] = other.rows[y]
