"""The byte rules every packaged file obeys, as the game's loaders read them.

The content check mirrors the game's own: a head and a tail of 16 bytes rendered through the
89 safe characters, tested by kind. On top of it come the rules that make a data file actually
read: the CSV envelope and version row, strict JSON with "_version" first, and the package's own
naming rules. Every function answers a list of faults; an empty list passes.
"""

import json
import re

SAFE = ("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890 "
        "!*()',.?@#/-+_={}[]<> \" ")
assert len(SAFE) == 89
_SAFE_SET = set(SAFE)

# Files whose reader re-joins and unquotes cells; everywhere else a quote is a plain byte.
QUOTING_CSV = ("island_items.csv", "megaboss-taunts.csv")
# Files fetched again from the content service: their version decides which copy is read.
REPLACEABLE_JSON = re.compile(r"^(remote_config|event\d+)\.json$")
MAX_PACKAGE_ENTRIES = 4096


def safe_text(data):
    return "".join(chr(b) if chr(b) in _SAFE_SET else "." for b in data)


def check_file_data(name, data):
    """The game's content check of one file by its name; faults as texts."""
    head = safe_text(data[:16])
    tail = safe_text(data[-16:])
    lower = name.lower()
    if lower.endswith(".json"):
        ok = head.startswith("{") and "}" in tail
    elif lower.endswith(".plist"):
        ok = (head.startswith("<?xml") and "</plist>" in tail) or head.startswith("bplist0")
    elif lower.endswith((".jpg", ".jpeg")):
        ok = "JFIF" in head or "Exif" in head
    elif lower.endswith(".png"):
        ok = "PNG" in head and "IEND" in tail
    elif lower.endswith(".zip"):
        ok = head.startswith("PK")
    elif ".wav" in lower:
        ok = "WAVE" in head
    elif ".mp3" in lower:
        ok = "ID3" in head
    elif ".csv" in lower:
        ok = head.startswith(",") and "h,TRUE" in tail
    elif ".fsh" in lower:
        ok = "#" in head and "}" in tail
    elif ".fnt" in lower:
        ok = head.startswith("info face")
    elif ".ttf" in lower or ".nib" in lower:
        ok = True
    else:
        return [f"{name}: unknown file type (the content check fails every such file)"]
    return [] if ok else [f"{name}: problem with contents of file: head {head!r}, tail {tail!r}, {len(data)} bytes"]


def _atoi(text):
    match = re.match(r"\s*([+-]?\d+)", text)
    return int(match.group(1)) if match else 0


def csv_version(text):
    """The version the content manager reads from a CSV text, -1 when there is none."""
    at = text.find("_version")
    if at < 0 or len(text) <= 7:
        return -1
    part = text[at + 8:at + 8 + 16]
    if "," in part:
        part = part[part.index(",") + 1:]
    for end in ("\n", "\r"):
        if end in part:
            part = part[:part.index(end)]
            break
    return _atoi(part) if part else -1


def json_version(text):
    """The version the content manager reads from a JSON text, -1 when there is none."""
    at = text.find("_version")
    if at < 0 or len(text) <= 7:
        return -1
    part = text[at + 8:at + 8 + 16]
    if ":" in part:
        part = part[part.index(":") + 1:]
    if "," in part:
        part = part[:part.index(",")]
    return _atoi(part) if part else -1


def check_csv(name, data):
    """A balancing CSV that the game would not read, or read without a version, fails here."""
    faults = check_file_data(name, data)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return faults + [f"{name}: not UTF-8 ({error})"]
    if text.startswith("\ufeff"):
        faults.append(f"{name}: starts with a byte-order mark")
    if "\r" in text:
        faults.append(f"{name}: carriage returns; write LF line ends")
    if not text.endswith("\n"):
        faults.append(f"{name}: the last line must end with a line feed")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or not re.fullmatch(r",_version,\d+", lines[0]):
        faults.append(f"{name}: line 1 must be ,_version,N")
    if csv_version(text) < 0:
        faults.append(f"{name}: no readable version")
    if not lines or lines[-1] != "checked_by_tech,TRUE":
        faults.append(f"{name}: the last line must be checked_by_tech,TRUE")
    if name not in QUOTING_CSV and '"' in text:
        faults.append(f"{name}: double quotes; this file's reader does not unquote cells")
    if text.find("_version") != text.find(",_version,") + 1:
        faults.append(f"{name}: _version occurs before the version row")
    return faults


def _reject_constant(value):
    raise ValueError(f"{value} is not JSON")


def check_json(name, data):
    """Strict JSON object, as the game's reader takes it, with a readable version when it has one."""
    faults = check_file_data(name, data)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return faults + [f"{name}: not UTF-8 ({error})"]
    try:
        pairs = json.loads(text, object_pairs_hook=list, parse_constant=_reject_constant)
    except ValueError as error:
        return faults + [f"{name}: not strict JSON ({error})"]
    if not isinstance(pairs, list) or (pairs and not isinstance(pairs[0], tuple)):
        return faults + [f"{name}: the top level must be an object"]
    keys = [key for key, _ in pairs]
    if REPLACEABLE_JSON.match(name) and "_version" not in keys:
        faults.append(f"{name}: a replaceable file needs \"_version\" as its first member")
    if "_version" in keys or "_version" in text:
        if not keys or keys[0] != "_version":
            faults.append(f"{name}: \"_version\" must be the first member")
        else:
            declared = pairs[0][1]
            if not isinstance(declared, int) or isinstance(declared, bool) or declared < 0:
                faults.append(f"{name}: \"_version\" must be a whole number of at least 0")
            elif json_version(text) != declared:
                faults.append(f"{name}: the version reads as {json_version(text)}, not {declared}")
    return faults


def check_gdpr_whitelist(name, data):
    faults = []
    for number, line in enumerate(data.decode("utf-8", "replace").split("\n"), 1):
        cells = line.split(",")
        if not line or cells[0] in ("", "checked_by_tech"):
            continue
        if not re.fullmatch(r"[A-Z]{2}", cells[0]):
            faults.append(f"{name}:{number}: country codes are two upper-case letters, found {cells[0]!r}")
    return faults


CRATE_SECTIONS = ("wooden", "steel", "boss", "drone", "quiz", "massive", "elite", "cosmic", "shards")
CRATE_ITEMS = ("SC", "HC", "PP", "2*", "3*", "4*", "5*")


def _csv_rows(data):
    """Rows as the balancing reader splits them: at LF, first CR removed, at every comma."""
    lines = data.decode("utf-8", "replace").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line.replace("\r", "", 1).split(",") for line in lines]


def _values(cells):
    values = []
    for cell in cells[1:]:
        if cell == "":
            break
        values.append(cell)
    return values


def check_gatcha_rates(name, data):
    """Each crate kind's section as the crate table's verification wants it: a crate without one
    opens empty, and a section that fails its checks draws nonsense."""
    sections = {}
    current = None
    for cells in _csv_rows(data):
        first = cells[0]
        if first.startswith("_version") or first.startswith("checked_by_tech"):
            continue
        if first.startswith("+"):
            current = sections.setdefault(first[1:], {})
        elif current is not None and len(cells) >= 2 and first:
            current.setdefault(first, []).extend(_values(cells) if first in ("items", "weights", "quantities") else [cells[1]])
    faults = []
    for section in CRATE_SECTIONS:
        if section not in sections:
            faults.append(f"{name}: no section +{section}; that crate would open empty")
    for section, rows in sections.items():
        where = f"{name}: +{section}"
        if section not in CRATE_SECTIONS:
            faults.append(f"{where}: no crate kind has this internal name")
        items = rows.get("items", [])
        weights = [_atoi(value) for value in rows.get("weights", [])]
        quantities = [_atoi(value) for value in rows.get("quantities", [])]
        for item in items:
            if item not in CRATE_ITEMS:
                faults.append(f"{where}: unknown item {item!r}")
        if len(weights) != len(items):
            faults.append(f"{where}: {len(weights)} weights for {len(items)} items")
        if len(quantities) != len(items):
            faults.append(f"{where}: {len(quantities)} quantities for {len(items)} items")
        for key in ("drops", "cost", "time"):
            value = _atoi(rows.get(key, ["0"])[-1])
            if (key == "drops" and value < 1) or (key != "drops" and value == 0):
                faults.append(f"{where}: {key} is {value}")
        for quantity, weight in zip(quantities, weights):
            if quantity == 0 and weight > 0:
                faults.append(f"{where}: an item of quantity 0 can be drawn")
        for key in rows:
            if key not in ("drops", "items", "weights", "quantities", "cost", "time"):
                faults.append(f"{where}: unknown row {key!r}")
    return faults


def check_data_file(name, data):
    """Every rule for one data file of the package, by its kind."""
    if name.endswith(".csv"):
        faults = check_csv(name, data)
        if name == "GDPRWhitelist.csv":
            faults += check_gdpr_whitelist(name, data)
        if name == "gatcha_rates.csv":
            faults += check_gatcha_rates(name, data)
        return faults
    if name.endswith(".json"):
        return check_json(name, data)
    return check_file_data(name, data)


def check_package_names(names):
    """The installer's rules for the package's entries (names without "assets/")."""
    faults = []
    if len(names) > MAX_PACKAGE_ENTRIES:
        faults.append(f"package: {len(names)} entries; only the first {MAX_PACKAGE_ENTRIES} are indexed")
    seen = set()
    for name in names:
        if "/" in name:
            faults.append(f"package: {name}: assets are flat; the installer makes no folders")
        if len(name) < 4:
            faults.append(f"package: {name}: names need at least 4 characters to be installed")
        if name in seen:
            faults.append(f"package: {name} appears twice")
        seen.add(name)
    return faults


def check_text(where, text):
    """Text rules of layouts and packs: no per-cent signs (texts become printf formats)."""
    faults = []
    if "%" in text:
        faults.append(f"{where}: {text!r} holds a per-cent sign")
    return faults
