"""A rough picture of one frame of a built layout, for a person reviewing a layout source
without running the game: images placed by their keyframes (no rotation), text boxes outlined
with their text in the pixel font. The game's own headless screenshots are the real thing."""


from . import pixelfont
from .pngout import Canvas, decode_png
from .requirements import labels_of, read_layout_zip

DEFAULTS = [0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 255.0, 255.0, 255.0, 0.0]


def keyframe_at(frames_text, frame):
    """The keyframe fields in force at `frame`, read with the loader's carry-forward rules."""
    state = list(DEFAULTS)
    keyframes = []
    for piece in frames_text.split("|"):
        if not piece:
            continue
        if piece != "n":
            fields = [field for field in piece.split(",") if field]
            for index, field in enumerate(fields[:10]):
                if field != "n":
                    try:
                        state[index] = float(field)
                    except ValueError:
                        state[index] = 0.0
            keyframes.append(list(state))
        elif not keyframes:
            keyframes.append(list(state))
        else:
            keyframes.append(keyframes[-1])
    if not keyframes:
        return None
    return keyframes[min(max(frame, 1), len(keyframes)) - 1]


def _blend(target, x, y, rgba, opacity):
    row = target.rows[y]
    alpha = rgba[3] * opacity / 255.0 / 255.0
    if alpha <= 0:
        return
    for c in range(3):
        row[x * 4 + c] = int(row[x * 4 + c] * (1 - alpha) + rgba[c] * alpha)
    row[x * 4 + 3] = 255


def render(zip_bytes, frame, package_images):
    document, images = read_layout_zip(zip_bytes)
    stage = [int(float(v)) for v in document.get("stageSize", "{720,1140}").strip("{}").split(",")]
    canvas = Canvas(stage[0], stage[1], (40, 40, 40, 255))
    placed = []
    for order, item in enumerate(document.get("objects", [])):
        key = keyframe_at(item.get("frames", ""), frame)
        if key is None or key[5] <= 0:
            continue
        placed.append((key[9], order, item, key))
    for _, _, item, key in sorted(placed, key=lambda p: (p[0], p[1])):
        x, y, sx, sy, _, opacity = key[:6]
        if item.get("type") == "text":
            _draw_text(canvas, item, x, y, opacity)
            continue
        name = item.get("sprite") or item.get("up") or ""
        data = images.get(name) or package_images(name)
        picture = decode_png(data) if data else None
        if picture is None:
            continue
        width, height, rows = picture
        anchor = [float(v) for v in item.get("anchor", "{0,0}").strip("{}").split(",")]
        w, h = max(1, int(width * sx)), max(1, int(height * sy))
        left = int(x - anchor[0] * w)
        top = int(stage[1] - (y + (1 - anchor[1]) * h))
        for ty in range(max(0, top), min(stage[1], top + h)):
            src_row = rows[min(height - 1, (ty - top) * height // h)]
            for tx in range(max(0, left), min(stage[0], left + w)):
                sx_index = min(width - 1, (tx - left) * width // w) * 4
                _blend(canvas, tx, ty, src_row[sx_index:sx_index + 4], opacity)
    return canvas, labels_of(document)


def _draw_text(canvas, item, x, y, opacity):
    box = [float(v) for v in item.get("frame", "{{0,0},{0,0}}").replace("{", "").replace("}", "").split(",")]
    w, h = int(box[2]), int(box[3])
    centred = len(item.get("fontAlignV", "")) >= 2
    left = int(x - w / 2) if centred else int(x)
    top = int(canvas.height - (y + h / 2)) if centred else int(canvas.height - y)
    colour = [int(v) for v in item.get("color", "{255,255,255}").strip("{}").split(",")] + [255]
    for ty in (top, top + h - 1):
        for tx in range(max(0, left), min(canvas.width, left + w)):
            if 0 <= ty < canvas.height:
                _blend(canvas, tx, ty, (255, 255, 0, 90), opacity)
    text = item.get("content", "") or next(iter(item.get("contents", {}).values()), "")
    scale = max(1, min(3, int(item.get("fontSize", 20)) // 10))
    words, lines, line = text.replace(" [nl] ", " \n ").split(" "), [], ""
    for word in words:
        if word == "\n" or pixelfont.text_width((line + " " + word).strip(), scale) > w:
            lines.append(line)
            line = "" if word == "\n" else word
        else:
            line = (line + " " + word).strip()
    lines.append(line)
    for number, line in enumerate(lines):
        width = pixelfont.text_width(line, scale)
        x0 = left + (w - width) // 2 if item.get("fontAlign") == "center" else left
        if item.get("fontAlign") == "right":
            x0 = left + w - width
        y0 = top + 2 + number * (pixelfont.HEIGHT + 2) * scale
        for index, character in enumerate(line):
            for ry, pattern in enumerate(pixelfont.glyph_rows(character)):
                for rx, bit in enumerate(pattern):
                    if bit != "#":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            px = x0 + (index * pixelfont.ADVANCE + rx) * scale + dx
                            py = y0 + ry * scale + dy
                            if 0 <= px < canvas.width and 0 <= py < canvas.height:
                                _blend(canvas, px, py, colour, opacity)
