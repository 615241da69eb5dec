"""Loose images (images.txt) and sprite sheets with their property lists (sheets.txt).

    images.txt:  NAME WIDTH HEIGHT recipe...
    sheets.txt:  sheet NAME [width W]
                 frame FRAME WIDTH HEIGHT recipe...
                 frames PATTERN RANGES WIDTH HEIGHT recipe...   (PATTERN holds one %d form,
                                                                  RANGES like 1-18,28-52)
"""

from xml.sax.saxutils import escape

from .recipe import Recipe
from .pngout import Canvas
from .source import SourceError, Tokens, read_lines


def _recipe(tokens, label):
    recipe = Recipe()
    while tokens.more():
        word = tokens.word()
        if not recipe.read_word(word, tokens, label):
            raise tokens.error(f"unknown word {word!r}")
    return recipe


def _stem(name):
    return name.rsplit(".", 1)[0]


def parse_images(path):
    images = []
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        name = tokens.word("an image name")
        if not name.endswith((".png", ".jpg")):
            raise tokens.error("image names end in .png or .jpg")
        width, height = tokens.integer("a width"), tokens.integer("a height")
        if width < 1 or height < 1:
            raise tokens.error("the size must be positive")
        images.append((name, width, height, _recipe(tokens, _stem(name)), line))
    return images


def render_image(name, width, height, recipe, encode_jpeg):
    canvas = recipe.render(width, height)
    return encode_jpeg(canvas, recipe.quality) if name.endswith(".jpg") else canvas.png_bytes()


def _ranges(tokens, text):
    numbers = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        try:
            numbers += range(int(first), int(last or first) + 1)
        except ValueError:
            raise tokens.error(f"bad range {part!r}") from None
    return numbers


class Sheet:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.width = 1024
        self.frames = []   # (frame name, width, height, recipe)


def parse_sheets(path):
    sheets = []
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        keyword = tokens.word()
        if keyword == "sheet":
            sheet = Sheet(tokens.word("a sheet name"), line)
            if tokens.peek() == "width":
                tokens.word()
                sheet.width = tokens.integer()
            sheets.append(sheet)
            continue
        if not sheets:
            raise tokens.error("frames come after a 'sheet NAME' line")
        if keyword == "frame":
            name = tokens.word("a frame name")
            width, height = tokens.integer(), tokens.integer()
            sheets[-1].frames.append((name, width, height, _recipe(tokens, _stem(name))))
        elif keyword == "frames":
            pattern = tokens.word("a name pattern")
            numbers = _ranges(tokens, tokens.word("ranges"))
            width, height = tokens.integer(), tokens.integer()
            words_left = tokens.rest()
            for number in numbers:
                name = pattern % number
                sub = Tokens(path, line, words_left)
                sheets[-1].frames.append((name, width, height, _recipe(sub, _stem(name))))
        else:
            raise tokens.error(f"unknown keyword {keyword!r}")
    for sheet in sheets:
        names = [frame[0] for frame in sheet.frames]
        duplicates = sorted({name for name in names if names.count(name) > 1})
        if duplicates:
            raise SourceError(path, sheet.line, f"sheet {sheet.name} repeats {', '.join(duplicates)}")
        if not sheet.frames:
            raise SourceError(path, sheet.line, f"sheet {sheet.name} has no frames")
    return sheets


def build_sheet(sheet, drawn=None):
    """(texture PNG bytes, plist bytes): shelf packing, one pixel apart, never rotated.
    `drawn(name, width, height)` may answer a canvas of drawn art for a frame, else None."""
    placed = []
    x = y = 1
    shelf = 0
    for name, width, height, recipe in sorted(sheet.frames, key=lambda f: (-f[2], f[0])):
        if width + 2 > sheet.width:
            raise ValueError(f"{name} is wider than the sheet {sheet.name}")
        if x + width + 1 > sheet.width:
            x = 1
            y += shelf + 1
            shelf = 0
        placed.append((name, x, y, width, height, recipe))
        x += width + 1
        shelf = max(shelf, height)
    texture_height = 16
    while texture_height < y + shelf + 1:
        texture_height *= 2
    texture = Canvas(sheet.width, texture_height)
    for name, fx, fy, width, height, recipe in placed:
        picture = drawn(name, width, height) if drawn else None
        texture.blit(picture or recipe.render(width, height), fx, fy)
    texture_name = f"{sheet.name}.png"

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "\t<key>frames</key>", "\t<dict>"]
    for name, fx, fy, width, height, _ in sorted(placed, key=lambda p: p[0]):
        lines += [f"\t\t<key>{escape(name)}</key>", "\t\t<dict>",
                  f"\t\t\t<key>rect</key><string>{{{{{fx},{fy}}},{{{width},{height}}}}}</string>",
                  "\t\t\t<key>offset</key><string>{0,0}</string>",
                  "\t\t\t<key>rotated</key><false/>",
                  f"\t\t\t<key>sourceSize</key><string>{{{width},{height}}}</string>",
                  "\t\t</dict>"]
    lines += ["\t</dict>", "\t<key>metadata</key>", "\t<dict>",
              "\t\t<key>format</key><integer>2</integer>",
              f"\t\t<key>size</key><string>{{{sheet.width},{texture_height}}}</string>",
              f"\t\t<key>textureFileName</key><string>{texture_name}</string>",
              "\t</dict>", "</dict>", "</plist>"]
    return texture.png_bytes(), ("\n".join(lines) + "\n").encode("utf-8")
