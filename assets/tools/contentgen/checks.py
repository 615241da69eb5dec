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


# The registered powers and enemy kinds: internal names exactly as the game's registries hold them.
POWERS = {
    101: "EarthCoinIncrease", 102: "EarthDamageOverTime", 103: "EarthSoloDPSBoost", 104: "EarthTapBoost",
    105: "EarthTeamDPSBoost", 106: "EarthTeamDPSIncrease", 107: "EarthUppercut", 199: "EarthX",
    201: "FireCoinBoost", 202: "FireCoinIncrease", 203: "FireMeteor", 204: "FireSoloDPSBoost", 205: "FireTapBoost",
    206: "FireTeamDPSBoost", 207: "FireTeamDPSIncrease", 301: "WindCoinBoost", 302: "WindCoinIncrease",
    303: "WindCooldownReset", 304: "WindCooldownShorten", 305: "WindSoloDPSBoost", 306: "WindTeamDPSBoost",
    307: "WindWhirlwind", 401: "WaterCooldownReset", 402: "WaterCooldownShorten", 403: "WaterDamageOverTime",
    404: "WaterGeyser", 405: "WaterSoloDPSBoost", 406: "WaterTapBoost", 407: "WaterTeamDPSBoost", 501: "HeartBirds",
    502: "HeartCooldownReset", 503: "HeartCooldownShorten", 504: "HeartOctopus", 505: "HeartSoloDPSBoost",
    506: "HeartTeamDPSBoost", 507: "HeartTeamDPSIncrease"}
ELEMENTS = {1: "Earth", 2: "Fire", 3: "Wind", 4: "Water", 5: "Heart"}
POWER_TYPES = ("InstantDamage", "InstantDamageBoost", "InstantTeamDamageBoost", "InstantCreditsBoost",
               "InstantTapDamageBoost", "InstantTeamRecharge", "PassiveCreditsBoost", "PassiveTeamDamageBoost",
               "PassiveTeamRecharge")
ENEMIES = ("Can", "Trash", "ToxicWaste", "Car", "Dumpster", "TrashPile", "BananaPeel", "CanCube", "FutureFlier",
           "SmogMonster", "ChemicalFactory", "ChemicalFactory2", "Factory", "DrVexley", "Fallox", "Gorvash",
           "Grabbard", "Oozmund", "Scurrik", "Clankrow", "Fallox2", "FalloxFace", "EvilOilrig", "FutureFlierSide",
           "HoverVillain", "MetalBird", "MutantPlantFace", "MutantPlantSide", "MutantRat", "Scurrikcopter",
           "OozmundSpray", "OozmundSprayFace", "SmogMonsterSide", "TentacleMutant", "ToxicMonster",
           "ToxicMonsterSide", "ToxicSlime")
# Ranks the battle relies on: the location bosses, the mini bosses, the other kinds of the rotation.
ENEMY_BOSSES = ("DrVexley", "Fallox", "Gorvash", "Grabbard", "Clankrow", "Fallox2", "FalloxFace", "EvilOilrig",
                "HoverVillain", "MetalBird", "MutantRat")
ENEMY_MINI_BOSSES = ("Car", "FutureFlier", "SmogMonster", "TentacleMutant", "ToxicMonster", "ToxicSlime")
ENEMY_ROTATION = ("FutureFlierSide", "MutantPlantFace", "MutantPlantSide", "Scurrikcopter", "OozmundSpray",
                  "OozmundSprayFace", "SmogMonsterSide", "ToxicMonsterSide")
ACHIEVEMENTS = ("recycling_champ", "defeater_of_pollution", "drovasz", "level_up_bronze", "vantrel", "supercharged",
                "gladions_assemble", "loot_boss", "kelmiraun", "millionaire", "questing_champion", "ostrevan",
                "master_recycler", "rebuilder_of_hope", "yelkori", "level_up_silver", "billionaire",
                "questing_royalty", "ultracharged", "orvenas_helper", "enlightened", "knowledgable", "hacker",
                "level_up_gold", "trillionaire")


def _balancing_rows(data):
    return [cells for cells in _csv_rows(data)[1:] if cells[0] and not cells[0].startswith("checked_by_tech")]


def check_ability_balancing(name, data):
    """One row of at least eight cells per power, a positive cost and cooldown, no negative value."""
    faults = []
    rows = {cells[0]: cells for cells in _balancing_rows(data)}
    for power in POWERS.values():
        cells = rows.get(power)
        if cells is None:
            faults.append(f"{name}: no row for {power}")
            continue
        if len(cells) < 8:
            faults.append(f"{name}: {power} has {len(cells)} cells; the reader needs 8")
            continue
        if _atoi(cells[1]) < 1 or _atoi(cells[3]) < 1:
            faults.append(f"{name}: {power} needs a positive initial cost and cooldown")
        try:
            if any(float(cell) < 0 for cell in cells[4:8]):
                faults.append(f"{name}: {power} has a negative value")
        except ValueError:
            faults.append(f"{name}: {power} has a value that is not a number")
    for power in rows:
        if power not in POWERS.values():
            faults.append(f"{name}: {power} is not a registered power")
    return faults


def check_abilities(name, data):
    """Every power described, for the hero of its id, with a known kind and two to five stars."""
    faults = []
    abilities = json.loads(data.decode("utf-8")).get("abilities", {})
    stars_seen = set()
    for power_id, power in POWERS.items():
        entry = abilities.get(power)
        if not isinstance(entry, dict):
            faults.append(f"{name}: no description of {power}")
            continue
        if entry.get("element") != ELEMENTS[power_id // 100]:
            faults.append(f"{name}: {power} belongs to {ELEMENTS[power_id // 100]}")
        if entry.get("type") not in POWER_TYPES:
            faults.append(f"{name}: {power} has the unknown type {entry.get('type')!r}")
        stars = entry.get("stars")
        if not isinstance(stars, int) or not 2 <= stars <= 5:
            faults.append(f"{name}: {power} needs 2 to 5 stars")
        else:
            stars_seen.add(stars)
        for key in ("name", "desc", "bonus_desc", "upgrade"):
            if "%" in str(entry.get(key, "")):
                faults.append(f"{name}: {power} {key} holds a per-cent sign")
    for stars in range(2, 6):
        if stars not in stars_seen:
            faults.append(f"{name}: no power of {stars} stars for the crates to draw")
    for power in abilities:
        if power not in POWERS.values():
            faults.append(f"{name}: {power} is not a registered power")
    return faults


def check_enemy_balancing(name, data):
    """One row per registered kind, ranked as the battle needs its bosses and mini bosses."""
    faults = []
    rows = {cells[0]: cells for cells in _balancing_rows(data) if not cells[0].startswith("_version")}
    for enemy in ENEMIES:
        cells = rows.get(enemy)
        if cells is None or len(cells) < 3:
            faults.append(f"{name}: no name and rank for {enemy}")
            continue
        rank = cells[2]
        wanted = (("Boss",) if enemy in ENEMY_BOSSES else ("MiniBoss",) if enemy in ENEMY_MINI_BOSSES
                  else ("Boss", "MiniBoss") if enemy in ENEMY_ROTATION else ("Normal",))
        if rank not in wanted:
            faults.append(f"{name}: {enemy} is ranked {rank!r}, the battle needs {' or '.join(wanted)}")
        if "%" in cells[1]:
            faults.append(f"{name}: {enemy}'s name holds a per-cent sign")
    for enemy in rows:
        if enemy not in ENEMIES:
            faults.append(f"{name}: {enemy} is not a registered enemy kind")
    return faults


def check_achievements(name, data):
    """Exactly the achievements with a built-in check, each with its game-service id."""
    faults = []
    achievements = json.loads(data.decode("utf-8")).get("achievements", {})
    for achievement in ACHIEVEMENTS:
        entry = achievements.get(achievement)
        if not isinstance(entry, dict) or not entry.get("android_id"):
            faults.append(f"{name}: {achievement} needs an entry with its android_id")
    for achievement in achievements:
        if achievement not in ACHIEVEMENTS:
            faults.append(f"{name}: {achievement} has no check and can never be earned")
    return faults


def check_data_file(name, data):
    """Every rule for one data file of the package, by its kind."""
    if name.endswith(".csv"):
        faults = check_csv(name, data)
        if name == "GDPRWhitelist.csv":
            faults += check_gdpr_whitelist(name, data)
        if name == "gatcha_rates.csv":
            faults += check_gatcha_rates(name, data)
        if name == "ability-balancing.csv":
            faults += check_ability_balancing(name, data)
        if name == "enemy-balancing.csv":
            faults += check_enemy_balancing(name, data)
        return faults
    if name.endswith(".json"):
        faults = check_json(name, data)
        if not faults and name == "abilities.json":
            faults += check_abilities(name, data)
        if not faults and name == "achievements.json":
            faults += check_achievements(name, data)
        return faults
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
