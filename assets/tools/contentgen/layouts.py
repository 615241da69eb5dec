"""Layout sources (.lay) and the zipped layouts built from them.

A layout source is line based (see assets/README.md): the stage, the frame count, labels, an
optional translation name, then one line per object and optional timeline lines. The build
writes "<Name>.zip" holding "layout.json" and one image per drawn object, named
"<Name>_<object>.png" so images of different layouts never share a cache key.
"""

import copy
import glob
import json
import os
import tempfile

from . import art as drawn
from . import recipe as recipes
from .source import SourceError, Tokens, read_lines

FIELDS = ("x", "y", "sx", "sy", "rot", "opacity", "r", "g", "b", "depth")
ANIM_PROPS = {"x": "x", "y": "y", "sx": "sx", "sy": "sy", "scale": ("sx", "sy"), "rot": "rot",
              "opacity": "opacity", "r": "r", "g": "g", "b": "b", "depth": "depth"}
KINDS = ("sprite", "button", "text", "marker")


class LayoutObject:
    def __init__(self, kind, name, line):
        self.kind = kind
        self.name = name
        self.line = line
        self.x = self.y = 0
        self.w = self.h = 1
        self.recipe = recipes.Recipe()
        self.depth = None
        self.opacity = 255
        self.anchor = (0.5, 0.5)
        self.images = None          # package images used instead of generated ones
        self.tint = (255, 255, 255)
        self.scale = (1, 1)
        self.font = ""
        self.size = 0
        self.align = ""
        self.valign = ""
        self.one_line = False
        self.colour = (255, 255, 255)
        self.content = None
        self.contents = {}
        self.anims = []
        self.raw_keys = None
        self.image_format = "png"


class Layout:
    def __init__(self, name, path):
        self.name = name
        self.path = path
        self.stage = (720, 1140)
        self.frames = None
        self.labels = []
        self.translation = None
        # Further pages that show this layout under their own translation names.
        self.also_translated_as = []
        self.objects = []

    def object(self, name):
        for item in self.objects:
            if item.name == name:
                return item
        return None

    def texts(self):
        """(object name, frame-1 text) of every text object: the English defaults."""
        result = []
        for item in self.objects:
            if item.kind != "text":
                continue
            first = item.contents.get(1, item.content)
            if first is None and item.contents:
                first = item.contents[min(item.contents)]
            result.append((item.name, first or ""))
        return result


def parse_layout(path, include_dir=None, art_dir=None):
    """`art_dir` is where "parts" finds the layout's drawn figure."""
    name = os.path.splitext(os.path.basename(path))[0]
    layout = Layout(name, path)
    include_dir = include_dir or os.path.dirname(path)
    _parse_into(layout, path, include_dir, set(), art_dir)
    if not layout.objects:
        raise SourceError(path, 1, "a layout needs at least one object")
    return layout


def parse_templates(folder, include_dir, art_dir=None):
    """Layouts made from one template per family, so every kind of a registry exists.

    A template ("<family>.tpl") lists its layouts with "instance NAME KEY=VALUE ..." lines; every
    other line is layout source in which "{NAME}" and each "{KEY}" become the instance's values
    (a value's commas become spaces, so "COLOUR=120,170,70" gives three numbers).
    """
    result = []
    for path in sorted(glob.glob(os.path.join(folder, "*.tpl"))):
        instances, body = [], []
        with open(path, encoding="utf-8") as handle:
            for number, text in enumerate(handle, 1):
                words = text.split()
                if not words or words[0] != "instance":
                    body.append(text)
                    continue
                if len(words) < 2:
                    raise SourceError(path, number, "an instance needs a layout name")
                values = {"NAME": words[1]}
                for word in words[2:]:
                    key, equals, value = word.partition("=")
                    if not equals or not key:
                        raise SourceError(path, number, f"expected KEY=VALUE, found {word!r}")
                    values[key] = value.replace(",", " ")
                instances.append(values)
        for values in instances:
            text = "".join(body)
            for key, value in values.items():
                text = text.replace("{" + key + "}", value)
            with tempfile.TemporaryDirectory() as work:
                source = os.path.join(work, values["NAME"] + ".lay")
                with open(source, "w", encoding="utf-8") as handle:
                    handle.write(text)
                try:
                    layout = parse_layout(source, include_dir, art_dir)
                except SourceError as error:
                    raise SourceError(path, error.line, f"{values['NAME']}: {error}") from None
            layout.path = path
            result.append(layout)
    return result


def _parse_into(layout, path, include_dir, seen, art_dir=None):
    if path in seen:
        raise SourceError(path, 1, "include loop")
    seen = seen | {path}
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        keyword = tokens.word()
        if keyword == "include":
            target = os.path.join(include_dir, tokens.word("a fragment file"))
            if not os.path.isfile(target):
                raise tokens.error(f"no such fragment {target}")
            _parse_into(layout, target, include_dir, seen, art_dir)
        elif keyword == "stage":
            layout.stage = (tokens.integer(), tokens.integer())
        elif keyword == "frames":
            layout.frames = tokens.integer()
            if layout.frames < 1:
                raise tokens.error("frames must be at least 1")
        elif keyword == "label":
            frame = tokens.integer("a frame number")
            label = tokens.word("a label")
            if frame < 1 or "," in label:
                raise tokens.error("a label needs a frame of at least 1 and a name without commas")
            layout.labels.append((frame, label))
        elif keyword == "translation":
            layout.translation = tokens.word("a translation name")
            while tokens.more():
                layout.also_translated_as.append(tokens.word("a translation name"))
        elif keyword in KINDS:
            _parse_object(layout, keyword, tokens)
        elif keyword == "parts":
            _parse_parts(layout, tokens, art_dir)
        elif keyword == "contents":
            item = _find(layout, tokens)
            frame = tokens.integer("a frame number")
            item.contents[frame] = tokens.word("a text")
        elif keyword == "anim":
            _parse_anim(layout, tokens)
        elif keyword == "keys":
            item = _find(layout, tokens)
            item.raw_keys = tokens.word("keyframe text")
        else:
            raise tokens.error(f"unknown keyword {keyword!r}")
        if tokens.more():
            raise tokens.error(f"unexpected {tokens.peek()!r}")


def _find(layout, tokens):
    name = tokens.word("an object name")
    item = layout.object(name)
    if item is None:
        raise tokens.error(f"no object {name!r} above this line")
    return item


def _parse_object(layout, kind, tokens):
    name = tokens.word("an object name")
    if len(name) < 2:
        raise tokens.error("object names have at least 2 characters")
    if layout.object(name):
        raise tokens.error(f"object {name!r} appears twice")
    item = LayoutObject(kind, name, tokens.line)
    item.x = tokens.number("x")
    item.y = tokens.number("y")
    if kind == "marker":
        item.recipe.clear = True
    else:
        item.w = tokens.number("width")
        item.h = tokens.number("height")
        if item.w <= 0 or item.h <= 0:
            raise tokens.error("width and height must be positive")
    item.recipe.caption = None
    while tokens.more():
        word = tokens.word()
        if kind in ("sprite", "button") and item.recipe.read_word(word, tokens, name):
            continue
        if word == "depth":
            item.depth = tokens.integer()
        elif word == "opacity":
            item.opacity = tokens.byte("an opacity 0..255")
        elif word == "anchor" and kind in ("sprite", "button"):
            item.anchor = (tokens.number(), tokens.number())
        elif word == "image" and kind in ("sprite", "button"):
            item.images = [tokens.word("an image name")]
            if kind == "button":
                item.images.append(tokens.word("the pressed image name"))
        elif word == "jpg" and kind == "sprite":
            item.image_format = "jpg"
        elif word == "tint" and kind in ("sprite", "button"):
            item.tint = tokens.colour()
        elif word == "scale" and kind in ("sprite", "button"):
            item.scale = (tokens.number(), tokens.number())
        elif kind == "text" and word == "font":
            item.font = tokens.word("a font display name")
        elif kind == "text" and word == "size":
            item.size = tokens.number("a font size")
        elif kind == "text" and word == "align":
            item.align = tokens.word("left, center or right")
        elif kind == "text" and word == "valign":
            item.valign = tokens.word("center")
        elif kind == "text" and word == "oneline":
            item.one_line = True
        elif kind == "text" and word == "colour":
            item.colour = tokens.colour()
        elif kind == "text" and word == "content":
            item.content = tokens.word("a text")
        else:
            raise tokens.error(f"unknown word {word!r} for a {kind}")
    if kind == "text" and not item.size > 0:
        raise tokens.error("a text needs a size above 0")
    layout.objects.append(item)


def _parse_parts(layout, tokens, art_dir):
    """parts X Y [marker NAME MX MY]: one sprite per part of art/<layout>.parts.svg in its
    drawing order, each the whole canvas standing with its bottom centre on X Y (a figure's feet
    line), anchored at its joint when it has one, so the parts line up and turn where they are
    drawn to. The marker object (the part of that name, else a clear marker) is anchored at the
    canvas point over MX MY: the spot logic reads."""
    path = os.path.join(art_dir or "", f"{layout.name}.parts.svg")
    if not art_dir or not os.path.isfile(path):
        raise tokens.error(f"{layout.name} has no drawn figure {path}")
    foot = (tokens.number("the canvas's bottom centre x"), tokens.number("the canvas's bottom y"))
    marker = None
    if tokens.more():
        if tokens.word() != "marker":
            raise tokens.error("expected marker NAME X Y")
        marker = (tokens.word("a marker name"), tokens.number("x"), tokens.number("y"))
    (width, height), parts = drawn.figure_parts(path)
    left, bottom = foot[0] - width / 2.0, foot[1]
    centre = (foot[0], bottom + height / 2.0)
    for part, pivot in parts:
        if layout.object(part):
            raise tokens.error(f"object {part!r} appears twice")
        item = LayoutObject("sprite", part, tokens.line)
        item.w, item.h = width, height
        if marker and part == marker[0]:
            item.x, item.y = marker[1], marker[2]
            item.anchor = ((marker[1] - left) / width, (marker[2] - bottom) / height)
        elif pivot is not None:
            item.x, item.y = left + pivot[0], bottom + height - pivot[1]
            item.anchor = (pivot[0] / width, 1.0 - pivot[1] / height)
        else:
            item.x, item.y = centre
        layout.objects.append(item)
    if marker and not layout.object(marker[0]):
        item = LayoutObject("marker", marker[0], tokens.line)
        item.x, item.y = marker[1], marker[2]
        item.recipe.clear = True
        layout.objects.append(item)


def _parse_anim(layout, tokens):
    item = _find(layout, tokens)
    span = tokens.word("a frame range A-B")
    try:
        first, _, last = span.partition("-")
        first = int(first)
        last = int(last) if last else first
    except ValueError:
        raise tokens.error(f"bad frame range {span!r}") from None
    if first < 1 or last < first:
        raise tokens.error(f"bad frame range {span!r}")
    changes = []
    while tokens.more():
        prop = tokens.word()
        if prop in ("hide", "show"):
            changes.append(("opacity", 0 if prop == "hide" else 255, 0 if prop == "hide" else 255))
            continue
        if prop not in ANIM_PROPS:
            raise tokens.error(f"unknown property {prop!r}")
        value = tokens.word("a value or A>B")
        try:
            a, _, b = value.partition(">")
            a = float(a)
            b = float(b) if b else a
        except ValueError:
            raise tokens.error(f"bad value {value!r}") from None
        fields = ANIM_PROPS[prop]
        for field in (fields if isinstance(fields, tuple) else (fields,)):
            changes.append((field, a, b))
    if not changes:
        raise tokens.error("an anim line needs at least one change")
    item.anims.append((first, last, changes))


def _base_state(item, depth):
    if item.kind == "text":
        if len(item.valign) >= 2:
            x, y = item.x + item.w / 2.0, item.y + item.h / 2.0
        else:
            x, y = item.x, item.y + item.h
        rgb = (255, 255, 255)
    else:
        x, y = item.x, item.y
        rgb = item.tint
    sx, sy = item.scale if item.kind != "text" else (1, 1)
    return {"x": x, "y": y, "sx": sx, "sy": sy, "rot": 0, "opacity": item.opacity,
            "r": rgb[0], "g": rgb[1], "b": rgb[2], "depth": depth}


def _format(value):
    value = round(float(value), 3)
    return str(int(value)) if value.is_integer() else repr(value)


def _piece(state):
    parts = []
    for field in FIELDS:
        value = state[field]
        if field in ("opacity", "r", "g", "b", "depth"):
            value = int(round(value))
        parts.append(_format(value))
    return ",".join(parts)


def keyframes(item, depth):
    """The object's keyframe text: a full first piece, then "n" wherever nothing changes."""
    if item.raw_keys is not None:
        return item.raw_keys.split("|")
    base = _base_state(item, depth)
    length = max([1] + [last for _, last, _ in item.anims])
    states = [dict(base) for _ in range(length)]
    for first, last, changes in item.anims:
        for frame in range(first, length + 1):
            state = states[frame - 1]
            for field, a, b in changes:
                if frame <= last:
                    t = 1.0 if last == first else (frame - first) / (last - first)
                    state[field] = a + (b - a) * t
                else:
                    state[field] = b
    pieces = []
    previous = None
    for state in states:
        text = _piece(state)
        pieces.append("n" if text == previous else text)
        previous = text
    return pieces


def piece_count(frames_text):
    """How many keyframes the loader makes of a frames text: pieces split at "|", empty skipped."""
    return len([piece for piece in frames_text.split("|") if piece])


def image_name(layout, item, suffix=""):
    extension = "jpg" if item.image_format == "jpg" else "png"
    return f"{layout.name}_{item.name}{suffix}.{extension}"


def build(layout, art_dir, encode_jpeg):
    """Builds the layout: answers (layout JSON bytes, {image name: bytes}).

    `encode_jpeg(canvas, quality)` turns a canvas into JPEG bytes; `art_dir` (a folder or a list
    of folders, searched in order) may hold drawn images that replace generated ones of the same
    name."""
    images = {}
    objects = []
    depths = {}
    for index, item in enumerate(layout.objects):
        depth = item.depth if item.depth is not None else index + 1
        if depth in depths and item.opacity > 0:
            raise SourceError(layout.path, item.line,
                              f"depth {depth} is taken by {depths[depth]!r}; visible objects need distinct depths")
        depths.setdefault(depth, item.name)
        pieces = keyframes(item, depth)
        entry = {"type": "sprite" if item.kind == "marker" else item.kind, "name": item.name}
        if item.kind in ("sprite", "marker"):
            entry["sprite"] = _image(layout, item, "", art_dir, encode_jpeg, images, darken=False)
            entry["anchor"] = "{%s,%s}" % (_format(item.anchor[0]), _format(item.anchor[1]))
            entry["position"] = "{%s,%s}" % (_format(item.x), _format(item.y))
        elif item.kind == "button":
            entry["up"] = _image(layout, item, "", art_dir, encode_jpeg, images, darken=False)
            entry["down"] = _image(layout, item, "_down", art_dir, encode_jpeg, images, darken=True)
            entry["anchor"] = "{%s,%s}" % (_format(item.anchor[0]), _format(item.anchor[1]))
            entry["position"] = "{%s,%s}" % (_format(item.x), _format(item.y))
        else:
            entry["fontName"] = item.font
            entry["fontSize"] = item.size
            entry["fontAlign"] = item.align
            entry["fontAlignV"] = item.valign
            if item.one_line:
                entry["oneLine"] = 1
            entry["color"] = "{%d,%d,%d}" % item.colour
            entry["frame"] = "{{%s,%s},{%s,%s}}" % tuple(_format(v) for v in (item.x, item.y, item.w, item.h))
            if item.content is not None:
                entry["content"] = item.content
            if item.contents:
                entry["contents"] = {str(frame): text for frame, text in sorted(item.contents.items())}
        entry["frames"] = pieces
        objects.append(entry)

    longest = max(len(entry["frames"]) for entry in objects)
    total = layout.frames or longest
    if longest > total:
        raise SourceError(layout.path, 1, f"an object has {longest} frames but the layout declares {total}")
    first = objects[0]["frames"]
    first.extend(["n"] * (total - len(first)))
    for frame, label in layout.labels:
        if frame > total:
            raise SourceError(layout.path, 1, f"label {label!r} at frame {frame} lies past the last frame {total}")
    for entry in objects:
        entry["frames"] = "|".join(entry["frames"])

    labels = ",".join(f"{frame},{label}" for frame, label in layout.labels)
    document = {"stageSize": "{%d,%d}" % layout.stage, "frame_labels": labels, "objects": objects}
    text = json.dumps(document, ensure_ascii=False, separators=(",", ":"))
    return text.encode("utf-8"), images


def _image(layout, item, suffix, art_dir, encode_jpeg, images, darken):
    if item.images:
        return item.images[1 if suffix else 0]
    name = image_name(layout, item, suffix)
    folders = [art_dir] if isinstance(art_dir, str) else list(art_dir or [])
    for folder in folders:
        art = os.path.join(folder, name)
        if os.path.isfile(art):
            with open(art, "rb") as handle:
                images[name] = handle.read()
            return name
    width = max(1, int(round(item.w)))
    height = max(1, int(round(item.h)))
    recipe = item.recipe
    if darken:
        recipe = _darkened(recipe)
    canvas = recipe.render(width, height)
    images[name] = encode_jpeg(canvas, recipe.quality) if name.endswith(".jpg") else canvas.png_bytes()
    return name


def _darkened(recipe):
    darker = copy.copy(recipe)

    def shade(rgba):
        return tuple(int(c * 0.7) for c in rgba[:3]) + (rgba[3],)

    darker.fill = shade(recipe.fill)
    if recipe.gradient:
        darker.gradient = (shade(recipe.gradient[0]), shade(recipe.gradient[1]))
    return darker
