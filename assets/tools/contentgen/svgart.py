"""Hand-drawn SVG art: art/<stem>.svg stands for every image of that stem (.png or .jpg), drawn by
librsvg's rsvg-convert at the size the image asks for."""

import os
import shutil
import subprocess

from .pngout import Canvas


def source_for(art_dir, name):
    """The SVG drawn for an image name, or None."""
    if not art_dir:
        return None
    path = os.path.join(art_dir, os.path.splitext(name)[0] + ".svg")
    return path if os.path.isfile(path) else None


def render(svg_path, width, height, name, encode_jpeg, quality=85):
    """The image bytes: a PNG, or a JPEG (flattened onto black) for a .jpg name."""
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise SystemExit("generate.py: drawing SVG art needs rsvg-convert (librsvg2-bin)")
    result = subprocess.run([tool, "-w", str(width), "-h", str(height), "-f", "png", svg_path],
                            capture_output=True)
    if result.returncode != 0 or not result.stdout:
        raise SystemExit(f"generate.py: rsvg-convert failed on {svg_path}: {result.stderr.decode().strip()}")
    png = result.stdout
    if not name.lower().endswith((".jpg", ".jpeg")):
        return png
    return encode_jpeg(_flattened(png), quality)


def _flattened(png):
    """The PNG as a Canvas, its transparent parts on black (a JPEG has no alpha)."""
    from .preview import decode_png  # the preview imports the layouts, which import this module

    decoded = decode_png(png)
    if not decoded:
        raise SystemExit("generate.py: rsvg-convert wrote a PNG layout that cannot be read")
    width, height, rows = decoded
    canvas = Canvas(width, height)
    for y, line in enumerate(rows):
        row = canvas.rows[y]
        for x in range(width):
            r, g, b, a = line[x * 4:x * 4 + 4]
            row[x * 4:x * 4 + 4] = bytes((r * a // 255, g * a // 255, b * a // 255, 255))
    return canvas
