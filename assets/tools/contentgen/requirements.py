"""What logic reads from each layout, listed in assets/layouts/requirements.txt, and the checks
of a built layout against that list and against the loader's general rules.

    layout NAME                 starts a layout's block; every layout source needs one
      objects A B ...           objects of any kind
      sprites / buttons / texts A B ...   objects of that kind (markers are sprites)
      labels A B ...            frame labels
      label-prefix P            some label begins with P
      frames-after LABEL N      at least N frames follow the label
      min-frames N              the timeline has at least N frames
      covers NAME               the object's image covers the whole stage
      any                       nothing beyond the general rules
"""

import io
import json
import struct
import zipfile

from .checks import check_file_data, check_text
from .layouts import piece_count
from .source import Tokens, read_lines

_LIST_KINDS = {"objects": None, "sprites": "sprite", "buttons": "button", "texts": "text"}


class Requirement:
    def __init__(self, name, path, line):
        self.name = name
        self.path = path
        self.line = line
        self.objects = []          # (name, type or None)
        self.labels = []
        self.label_prefixes = []
        self.frames_after = []     # (label, count)
        self.min_frames = 1
        self.covers = []


def parse_requirements(path):
    result = {}
    current = None
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        keyword = tokens.word()
        if keyword == "layout":
            name = tokens.word("a layout name")
            if name in result:
                raise tokens.error(f"layout {name} is listed twice")
            current = result[name] = Requirement(name, path, line)
            continue
        if current is None:
            raise tokens.error("requirements come after a 'layout NAME' line")
        if keyword in _LIST_KINDS:
            current.objects += [(word, _LIST_KINDS[keyword]) for word in tokens.rest()]
        elif keyword == "labels":
            current.labels += tokens.rest()
        elif keyword == "label-prefix":
            current.label_prefixes.append(tokens.word("a prefix"))
        elif keyword == "frames-after":
            current.frames_after.append((tokens.word("a label"), tokens.integer()))
        elif keyword == "min-frames":
            current.min_frames = max(current.min_frames, tokens.integer())
        elif keyword == "covers":
            current.covers.append(tokens.word("an object name"))
        elif keyword == "any":
            pass
        else:
            raise tokens.error(f"unknown requirement {keyword!r}")
        if tokens.more():
            raise tokens.error(f"unexpected {tokens.peek()!r}")
    return result


def read_layout_zip(data):
    """(layout document, {image name: bytes}) of a built layout archive, read with zipfile."""
    document = None
    images = {}
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        for info in archive.infolist():
            base = info.filename.rsplit("/", 1)[-1]
            body = archive.read(info)
            if "layout" in base and ".json" in base:
                document = json.loads(body.decode("utf-8"))
            else:
                images[base] = body
    return document, images


def labels_of(document):
    """Frame labels as the loader reads them: pairs from the start, a later pair on a frame wins."""
    text = document.get("frame_labels", "")
    parts = text.split(",") if text else []
    labels = {}
    if len(parts) > 1:
        for at in range(0, len(parts) - 1, 2):
            digits = ""
            for character in parts[at]:
                if not character.isdigit():
                    break
                digits += character
            labels[int(digits or 0)] = parts[at + 1]
    return labels


def total_frames(document):
    return max([0] + [piece_count(item.get("frames", "")) for item in document.get("objects", [])
                      if item.get("type")])


def _png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def _first_piece(frames_text):
    for piece in frames_text.split("|"):
        if piece:
            fields = [field for field in piece.split(",") if field]
            return fields
    return []


def check_layout(name, data, requirement, package_names):
    """Faults of one built layout archive: its general rules, then its requirement block."""
    faults = []
    where = f"{name}.zip"
    try:
        document, images = read_layout_zip(data)
    except (zipfile.BadZipFile, ValueError) as error:
        return [f"{where}: unreadable ({error})"]
    if document is None:
        return [f"{where}: no layout.json entry"]
    for image, body in images.items():
        if not image.startswith(name + "_"):
            faults.append(f"{where}: image {image} must be named {name}_<object> (images are cached by name)")
        faults += [f"{where}: {fault}" for fault in check_file_data(image, body)]

    objects = {}
    for item in document.get("objects", []):
        kind = item.get("type", "")
        item_name = item.get("name", "")
        if not kind:
            continue
        if len(item_name) < 2 or len(item.get("frames", "")) < 2:
            faults.append(f"{where}: object {item_name!r} needs a name and frames of at least 2 characters")
        objects[item_name] = item
        refs = []
        if kind == "sprite":
            refs = [item.get("sprite", "")]
        elif kind == "button":
            refs = [item.get("up", ""), item.get("down", "")]
            if not item.get("down"):
                faults.append(f"{where}: button {item_name} has no \"down\" image (no button would be made)")
        elif kind == "text":
            if not item.get("fontSize", 0) > 0:
                faults.append(f"{where}: text {item_name} needs a fontSize above 0")
            texts = [item.get("content", "")] + list(item.get("contents", {}).values())
            for text in texts:
                faults += check_text(f"{where}: {item_name}", text)
        for ref in refs:
            if ref and ref not in images and ref not in package_names:
                faults.append(f"{where}: {item_name} uses image {ref}, which neither the archive nor the package holds")

    total = total_frames(document)
    labels = labels_of(document)
    if total < 1:
        faults.append(f"{where}: the timeline has no frame")
    if requirement is None:
        faults.append(f"{where}: not listed in requirements.txt")
        return faults

    for object_name, kind in requirement.objects:
        item = objects.get(object_name)
        if item is None:
            faults.append(f"{where}: lacks object {object_name}")
        elif kind and item.get("type") != kind:
            faults.append(f"{where}: {object_name} is a {item.get('type')}, not a {kind}")
    frames_by_label = {}
    for frame, label in sorted(labels.items()):
        frames_by_label.setdefault(label, frame)
    for label in requirement.labels:
        if label not in frames_by_label:
            faults.append(f"{where}: lacks label {label}")
    for prefix in requirement.label_prefixes:
        if not any(label.startswith(prefix) for label in frames_by_label):
            faults.append(f"{where}: no label begins with {prefix}")
    for label, count in requirement.frames_after:
        frame = frames_by_label.get(label)
        if frame is not None and total - frame < count:
            faults.append(f"{where}: {total - frame} frames follow label {label}, {count} needed")
    if total < requirement.min_frames:
        faults.append(f"{where}: {total} frames, at least {requirement.min_frames} needed")
    stage = document.get("stageSize", "{0,0}").strip("{}").split(",")
    stage_w, stage_h = float(stage[0]), float(stage[1])
    for object_name in requirement.covers:
        item = objects.get(object_name)
        if item is None:
            continue
        image = images.get(item.get("sprite") or item.get("up") or "")
        size = _png_size(image) if image else None
        fields = _first_piece(item.get("frames", ""))
        try:
            x, y = float(fields[0]), float(fields[1])
            sx = float(fields[2]) if len(fields) > 2 else 1.0
            sy = float(fields[3]) if len(fields) > 3 else 1.0
        except (IndexError, ValueError):
            x = y = 0.0
            sx = sy = 1.0
        if size is None:
            faults.append(f"{where}: {object_name} has no PNG image to cover the stage with")
            continue
        w, h = size[0] * sx, size[1] * sy
        if x - w / 2 > 0 or y - h / 2 > 0 or x + w / 2 < stage_w or y + h / 2 < stage_h:
            faults.append(f"{where}: {object_name} does not cover the {stage_w:g} x {stage_h:g} stage")
    return faults


def check_sources_listed(layout_names, requirements, path):
    """Every listed layout has a source; every source is listed."""
    faults = []
    for name in sorted(set(requirements) - set(layout_names)):
        faults.append(f"{path}: layout {name} is required but has no source")
    return faults
