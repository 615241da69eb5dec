"""Language packs: "lang_<code>.zip" holding "lang_<code>.xml", nested nodes keyed by id.

The English pack gathers the texts of every layout that names its translation (key
"menus.<translation>.<object>") and the keys of lang/en.txt (texts the code shows whose
default is empty, or that the language service must know). Other packs list translations of
English keys.
"""

import re
from xml.sax.saxutils import escape

from .checks import check_text
from .source import SourceError

LANGUAGES = ("en", "fr", "it", "de", "es", "zhs", "ko", "ja", "zht", "pt-br", "pt")


def is_valid_translatable_text(text):
    """Whether the language manager would log the text as a translatable default."""
    data = text.encode("utf-8")
    if len(data) <= 1 or text[0] in "xX":
        return False
    if text.startswith("DO THIS AND THAT AND SOME MORE STUFF"):
        return False
    letters = sum(1 for b in data if chr(b).isalpha() and b < 128)
    others = sum(1 for b in data if not (b < 128 and chr(b).isalpha()) and b != ord("%"))
    return not (letters < 3 and others > 0)


class PackSource:
    def __init__(self, code, path):
        self.code = code
        self.path = path
        self.updated = None
        self.texts = {}
        self.lines = {}


def parse_pack_source(code, path):
    pack = PackSource(code, path)
    with open(path, encoding="utf-8") as handle:
        for number, raw in enumerate(handle, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("updated "):
                value = line[len("updated "):].strip()
                if not value.isdigit():
                    raise SourceError(path, number, "updated takes a whole number")
                pack.updated = int(value)
                continue
            key, sep, text = line.partition(" = ")
            key = key.strip()
            if not sep or not re.fullmatch(r"[A-Za-z0-9_\-]+(\.[A-Za-z0-9_\-]+)+", key):
                raise SourceError(path, number, "expected 'key.path = text'")
            if len(key) < 5:
                raise SourceError(path, number, "pack keys shorter than 5 characters are dropped by the reader")
            if key in pack.texts:
                raise SourceError(path, number, f"{key} is listed twice")
            pack.texts[key] = text
            pack.lines[key] = number
    if pack.updated is None:
        raise SourceError(path, 1, "a pack source starts with 'updated N'")
    if code not in LANGUAGES:
        raise SourceError(path, 1, f"{code} is not a language the game chooses")
    return pack


def english_texts(layouts, extra):
    """Every English default the pack carries: layout texts, then lang/en.txt."""
    texts = {}
    origin = {}
    for layout in layouts:
        if not layout.translation:
            continue
        for name, text in layout.texts():
            if text.startswith("!") or not is_valid_translatable_text(text):
                continue
            for translation in [layout.translation] + layout.also_translated_as:
                key = f"menus.{translation}.{name}"
                texts[key] = text
                origin[key] = layout.path
    for key, text in extra.texts.items():
        if key in texts and texts[key] != text:
            raise SourceError(extra.path, extra.lines[key],
                              f"{key} differs from the text in {origin[key]}")
        texts[key] = text
    return texts


def check_pack(pack_texts, english, code):
    faults = []
    for key, text in pack_texts.items():
        faults += check_text(f"lang_{code}: {key}", text)
        if code != "en" and key not in english:
            faults.append(f"lang_{code}: {key} has no English text")
    return faults


def pack_xml(code, updated, texts):
    """The pack's XML: ids nest outermost first; a key may not also be a prefix of another."""
    tree = {}
    for key in sorted(texts):
        node = tree
        parts = key.split(".")
        for part in parts[:-1]:
            child = node.setdefault(part, {})
            if not isinstance(child, dict):
                raise ValueError(f"{key}: {part} is a text and a group at once")
            node = child
        if parts[-1] in node:
            raise ValueError(f"{key}: a text and a group at once")
        node[parts[-1]] = texts[key]

    lines = ['<?xml version="1.0" encoding="utf-8"?>', f'<data language="{code}" updated="{updated}">']

    def emit(node, depth):
        pad = "\t" * depth
        for name in sorted(node):
            value = node[name]
            attribute = escape(name, {'"': "&quot;"})
            if isinstance(value, dict):
                lines.append(f'{pad}<node id="{attribute}">')
                emit(value, depth + 1)
                lines.append(f"{pad}</node>")
            else:
                lines.append(f'{pad}<node id="{attribute}">{escape(value)}</node>')

    emit(tree, 1)
    lines.append("</data>")
    return ("\n".join(lines) + "\n").encode("utf-8")
