"""The drawn art: SVG sources in assets/art/, rasterised by librsvg (through contentbake).

    art/NAME.svg              one picture, NAME.png or NAME.jpg wherever the package asks for it
    art/NAME.parts.svg        a character in parts: every top-level <g id="PART"> is the picture
                              NAME_PART.png, drawn on the whole canvas with the other parts hidden,
                              so the parts of one character line up when placed at one spot; a
                              root class "alternatives" marks parts that are separate pictures on
                              one canvas (island items), never shown together; a part's
                              data-pivot="X Y" is the joint it turns about (canvas units)
    art/lib/*.svg             shared symbols, gradients, filters and the look's style sheet; a
                              picture refers to them by "#id" and gets a copy of what it uses;
                              every part of a parts file is shared as "#NAME_PART" as well

A picture is drawn at the size its layout object or images.txt line asks for, else at its own
width and height (then it waits for a layout and goes only onto the contact sheet). A button's
pressed image is its SVG NAME_down.svg when there is one, else the same drawing darkened.
The contact sheet shows every picture cropped to what it draws, and each character whole.
"""

import base64
import copy
import math
import os
import re
import subprocess
import tempfile
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

from .source import SourceError

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)

_URL = re.compile(r"url\(\s*['\"]?#([^)'\"\s]+)")
_HREFS = ("href", f"{{{XLINK}}}href")
_DOWN_FILTER = "art-pressed"


def _tag(element):
    return element.tag.rsplit("}", 1)[-1] if isinstance(element.tag, str) else ""


def _refs(element):
    """Every "#id" the element and its descendants point at."""
    found = set()
    for node in element.iter():
        for key, value in node.attrib.items():
            if key in _HREFS and value.startswith("#"):
                found.add(value[1:])
            found.update(_URL.findall(value))
        if _tag(node) == "style" and node.text:
            found.update(_URL.findall(node.text))
    return found


def _parse(path):
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as error:
        line = error.position[0] if getattr(error, "position", None) else 1
        raise SourceError(path, line, f"not well-formed SVG: {error}") from None


class Library:
    """The shared definitions of art/lib/: elements by id, and the style sheet text."""

    def __init__(self, lib_dir, art_dir=None):
        self.elements = {}
        self.origin = {}
        self.styles = []
        # Every part of a character is a shared fragment too, under its picture name, so a story
        # panel or a portrait can show the very drawing the battle uses.
        for path in sorted(_svgs(art_dir or "")):
            if not path.endswith(".parts.svg"):
                continue
            base = os.path.basename(path)[:-len(".parts.svg")]
            for child in _parse(path):
                if _tag(child) == "g" and child.get("id"):
                    fragment = copy.deepcopy(child)
                    fragment.set("id", f"{base}_{child.get('id')}")
                    self.elements[fragment.get("id")] = fragment
                    self.origin[fragment.get("id")] = path
        for path in sorted(_svgs(lib_dir)):
            root = _parse(path)
            for node in root.iter():
                if _tag(node) == "style" and node.text:
                    self.styles.append(node.text.strip())
            for node in root.iter():
                ident = node.get("id")
                if ident is None or node is root:
                    continue
                if ident in self.elements:
                    raise SourceError(path, 1, f"id {ident!r} is defined in {self.origin[ident]} too")
                self.elements[ident] = node
                self.origin[ident] = path

    def closure(self, wanted, path):
        """The library elements that `wanted` ids need, each once, in dependency-free order."""
        chosen, queue = {}, sorted(wanted)
        while queue:
            ident = queue.pop()
            if ident in chosen:
                continue
            element = self.elements.get(ident)
            if element is None:
                raise SourceError(path, 1, f"refers to #{ident}, which neither the picture nor art/lib defines")
            chosen[ident] = element
            queue += sorted(_refs(element) - set(chosen))
        # An element that holds another chosen one (a symbol around its gradient) carries it along.
        inner = set()
        for ident, element in chosen.items():
            inner.update(node.get("id") for node in element.iter() if node is not element)
        return [element for ident, element in sorted(chosen.items()) if ident not in inner]


def _svgs(folder):
    if not os.path.isdir(folder):
        return []
    return [os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".svg")]


def _size(root, path):
    try:
        width, height = int(root.get("width", "")), int(root.get("height", ""))
    except ValueError:
        raise SourceError(path, 1, "the root <svg> needs whole-number width and height (its own size)") from None
    if width < 1 or height < 1:
        raise SourceError(path, 1, "the picture's own size must be positive")
    return width, height


class Picture:
    """One drawn picture: its name without extension, its source file and, for parts, its part."""

    def __init__(self, stem, path, part, size, whole=True, pivot=None):
        self.stem = stem
        self.path = path
        self.part = part
        self.size = size
        self.whole = whole   # a parts file of one figure (not of alternatives)
        self.pivot = pivot   # the joint a part turns about, in canvas units (x right, y down)

    def anchor(self):
        """The pivot as a layout anchor: fractions of the size, y from the bottom."""
        if self.pivot is None:
            return None
        return (self.pivot[0] / self.size[0], 1.0 - self.pivot[1] / self.size[1])

    def document(self, library, pressed=False):
        """The stand-alone SVG text of the picture, library definitions included."""
        root = copy.deepcopy(_parse(self.path))
        if self.part is not None:
            for child in root:
                ident = child.get("id")
                if _tag(child) == "g" and ident and ident != self.part:
                    child.set("display", "none")
        defined = {node.get("id") for node in root.iter() if node.get("id")}
        needed = _refs(root) - defined
        defs = ET.Element(f"{{{SVG}}}defs")
        for element in library.closure(needed, self.path):
            defs.append(copy.deepcopy(element))
        if pressed:
            group = ET.Element(f"{{{SVG}}}g", {"filter": f"url(#{_DOWN_FILTER})"})
            for child in list(root):
                if _tag(child) not in ("defs", "style"):
                    root.remove(child)
                    group.append(child)
            defs.append(ET.fromstring(
                f'<filter xmlns="{SVG}" id="{_DOWN_FILTER}"><feColorMatrix type="matrix" '
                'values="0.7 0 0 0 0 0 0.7 0 0 0 0 0 0.7 0 0 0 0 0 1 0"/></filter>'))
            root.append(group)
        root.insert(0, defs)
        if library.styles:
            style = ET.Element(f"{{{SVG}}}style")
            style.text = "\n".join(library.styles)
            root.insert(0, style)
        if root.get("viewBox") is None:
            root.set("viewBox", f"0 0 {self.size[0]} {self.size[1]}")
        return ET.tostring(root, encoding="unicode")


def pictures(art_dir):
    """Every drawn picture of art/, by stem; two sources for one stem fail."""
    found = {}
    for path in sorted(_svgs(art_dir)):
        name = os.path.basename(path)[:-len(".svg")]
        root = _parse(path)
        if root.tag != f"{{{SVG}}}svg":
            raise SourceError(path, 1, f"the root element must be <svg> in the {SVG} namespace")
        size = _size(root, path)
        pivots = {}
        if name.endswith(".parts"):
            base = name[:-len(".parts")]
            _, parts = figure_parts(path)
            entries = [(f"{base}_{part}", part) for part, _ in parts]
            pivots = {part: pivot for part, pivot in parts if pivot is not None}
        else:
            entries = [(name, None)]
        if name.startswith("enemy_") and name.endswith(".parts"):
            _check_look_variants(path, [part for _, part in entries])
        whole = "alternatives" not in (root.get("class") or "").split()
        for stem, part in entries:
            if stem in found:
                raise SourceError(path, 1, f"{stem} is drawn by {found[stem].path} too")
            found[stem] = Picture(stem, path, part, size, whole, pivots.get(part))
    return found


def figure_parts(path):
    """The canvas size of a parts file and its parts in drawing order: (size, [(id, pivot)]),
    a pivot being the joint in canvas units or None."""
    root = _parse(path)
    size = _size(root, path)
    parts = [(child.get("id"), _pivot(child.get("data-pivot"), path) if child.get("data-pivot") is not None else None)
             for child in root if _tag(child) == "g" and child.get("id")]
    if not parts:
        raise SourceError(path, 1, "a parts file needs top-level <g id=\"PART\"> groups")
    return size, parts


_VARIANT = re.compile(r"(arm|eye|mouth|wing)([1-9][0-9]*)_")


def _check_look_variants(path, parts):
    """An enemy clip shows one look number for every part family at once (arm, eye, mouth,
    wing): a family lacking a number another family has would vanish in that look."""
    numbers = {}
    for part in parts:
        found = _VARIANT.match(part)
        if found:
            numbers.setdefault(found.group(1), set()).add(int(found.group(2)))
    every = set().union(*numbers.values()) if numbers else set()
    for family, have in sorted(numbers.items()):
        if have != every:
            missing = ", ".join(f"{family}{number}_" for number in sorted(every - have))
            raise SourceError(path, 1, f"look {sorted(every - have)} has no {family} part ({missing}): "
                                       "it would show without one")


def _pivot(text, path):
    try:
        x, y = (float(value) for value in text.split())
    except ValueError:
        raise SourceError(path, 1, f"data-pivot {text!r} is not two numbers") from None
    return (x, y)


class Job:
    """One file to rasterise: picture, output name, size, pressed or not."""

    def __init__(self, picture, name, width, height, pressed=False, quality=85):
        self.picture = picture
        self.name = name
        self.width = width
        self.height = height
        self.pressed = pressed
        self.quality = quality


def rasterise(jobs, library, out_dir, bake, workers=8):
    """Writes every job's file into out_dir; a source that does not render fails the step.
    Answers the box of drawn pixels of each written file, by job name: (x, y, width, height)."""
    if not jobs:
        return {}
    if not bake:
        raise SystemExit("generate.py: drawing the art needs --bake TOOL")
    with tempfile.TemporaryDirectory() as work:
        lines = []
        for index, job in enumerate(jobs):
            source = os.path.join(work, f"{index:05d}.svg")
            with open(source, "w", encoding="utf-8") as handle:
                handle.write(job.picture.document(library, job.pressed))
            target = os.path.join(out_dir, job.name)
            lines.append(f"{source}\t{target}\t{job.width}\t{job.height}\t{job.quality}")
        chunks = [lines[at::workers] for at in range(workers) if lines[at::workers]]

        def run(number_and_chunk):
            number, chunk = number_and_chunk
            listing = os.path.join(work, f"jobs{number}.txt")
            with open(listing, "w", encoding="utf-8") as handle:
                handle.write("\n".join(chunk) + "\n")
            return subprocess.run([bake, "svg", listing], capture_output=True, text=True)

        with ThreadPoolExecutor(max_workers=len(chunks)) as pool:
            results = list(pool.map(run, enumerate(chunks)))
        faults = []
        by_source = {os.path.join(work, f"{index:05d}.svg"): job for index, job in enumerate(jobs)}
        for result in results:
            for line in result.stderr.splitlines():
                source, _, message = line.partition(": ")
                job = by_source.get(source)
                faults.append(f"{job.picture.path}: cannot draw {job.name}: {message}" if job else line)
            if result.returncode != 0 and not result.stderr.strip():
                faults.append("contentbake svg failed")
        if faults:
            raise SystemExit("\n".join(["art: pictures that do not render:"] + faults))
        by_target = {os.path.join(out_dir, job.name): job.name for job in jobs}
        boxes = {}
        for result in results:
            for line in result.stdout.splitlines():
                fields = line.split("\t")
                if len(fields) == 5 and fields[0] in by_target:
                    boxes[by_target[fields[0]]] = tuple(int(value) for value in fields[1:])
        return boxes


def contact_sheet(entries, path, bake, cell=(180, 196)):
    """A labelled grid of every drawn picture: entries are (label, PNG or JPEG file, its size,
    the box of its drawn pixels); each cell shows the drawn box, so a small part on a big
    canvas still reads."""
    cell_w, cell_h = cell
    # Roughly square, at least ten across, so a growing set never outgrows the drawing surface.
    columns = max(10, int(math.ceil(math.sqrt(len(entries) * cell_h / cell_w))))
    rows = max(1, (len(entries) + columns - 1) // columns)
    width, height = columns * cell_w, rows * cell_h + 48
    parts = [f'<svg xmlns="{SVG}" xmlns:xlink="{XLINK}" width="{width}" height="{height}">',
             '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#d9dde4"/><rect width="8" height="8" fill="#f4f5f8"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#f4f5f8"/></pattern></defs>',
             f'<rect width="{width}" height="{height}" fill="#2b2f3a"/>',
             f'<text x="16" y="32" font-family="DejaVu Sans" font-weight="bold" font-size="22" '
             f'fill="#ffffff">Solvane art: {len(entries)} drawn pictures</text>']
    for index, (label, file_path, size, box) in enumerate(entries):
        x = (index % columns) * cell_w
        y = 48 + (index // columns) * cell_h
        mime = "image/jpeg" if file_path.endswith(".jpg") else "image/png"
        with open(file_path, "rb") as handle:
            data = base64.b64encode(handle.read()).decode("ascii")
        text = label if len(label) <= 30 else label[:28] + "..."
        parts.append(f'<rect x="{x + 6}" y="{y + 6}" width="{cell_w - 12}" height="{cell_h - 40}" '
                     'fill="url(#check)" rx="6"/>')
        parts.append(f'<svg x="{x + 10}" y="{y + 10}" width="{cell_w - 20}" height="{cell_h - 48}" '
                     f'viewBox="{box[0]} {box[1]} {max(1, box[2])} {max(1, box[3])}" '
                     f'preserveAspectRatio="xMidYMid meet"><image width="{size[0]}" height="{size[1]}" '
                     f'xlink:href="data:{mime};base64,{data}"/></svg>')
        parts.append(f'<text x="{x + cell_w / 2}" y="{y + cell_h - 16}" text-anchor="middle" '
                     f'font-family="DejaVu Sans" font-size="10" fill="#e8ecf4">{_escape(text)}</text>')
    parts.append("</svg>")
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "sheet.svg")
        with open(source, "w", encoding="utf-8") as handle:
            handle.write("\n".join(parts))
        listing = os.path.join(work, "jobs.txt")
        with open(listing, "w", encoding="utf-8") as handle:
            handle.write(f"{source}\t{path}\t{width}\t{height}\t85\n")
        result = subprocess.run([bake, "svg", listing], capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(f"art: cannot write the contact sheet: {result.stderr.strip()}")


def _escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
